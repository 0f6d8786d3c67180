# Shared by scripts/run and scripts/test: install what is missing, configure, build.
# Sourced, not run: sets QUORIX_ROOT and QUORIX_BUILD.

QUORIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORIX_BUILD="${QUORIX_BUILD_DIR:-$QUORIX_ROOT/build}"
# The sdk and its tests under AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test).
QUORIX_ASAN_BUILD="${QUORIX_ASAN_BUILD_DIR:-$QUORIX_ROOT/build-asan}"
# The sdk's and the vision module's tests that start threads, under ThreadSanitizer (scripts/test).
QUORIX_TSAN_BUILD="${QUORIX_TSAN_BUILD_DIR:-$QUORIX_ROOT/build-tsan}"

quorix_install_packages() {
    local wanted missing=()
    wanted=$(grep -v '^\s*#' "$QUORIX_ROOT/scripts/packages.txt" | grep -v '^\s*$')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Everything: the program, the tests, the benchmarks and the fuzz harnesses (scripts/test).
quorix_build() {
    quorix_build_in "$QUORIX_BUILD" "$@"
}

# The program and what it loads at run time, nothing of the tests (scripts/run). The same folder
# and the same configuration as quorix_build, which later builds only what this left out.
quorix_build_program() {
    quorix_build_in "$QUORIX_BUILD" --target quorix_run "$@"
}

# The sanitizer build: only the sdk libraries and their tests.
quorix_build_sanitized() {
    quorix_build_in "$QUORIX_ASAN_BUILD" -DQUORIX_SANITIZE=ON -DQUORIX_SDK_ONLY=ON "$@"
}

# The ThreadSanitizer build: the sdk libraries, the vision module and the tests of QUORIX_TSAN_TESTS
# (tests/CMakeLists.txt).
quorix_build_thread_sanitized() {
    quorix_build_in "$QUORIX_TSAN_BUILD" -DQUORIX_SANITIZE=thread -DQUORIX_SDK_ONLY=ON "$@"
}

# quorix_build_in <folder> [--target <target>]... [cmake options of the first configure...]
# Without a target, builds every target of the folder.
quorix_build_in() {
    local build="$1"
    shift
    local targets=() options=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--target" ]; then
            targets+=(--target "$2")
            shift 2
        else
            options+=("$1")
            shift
        fi
    done
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    # Precompiled headers and ccache agree only with these allowances.
    export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
    # Paths inside the checkout are hashed relative to the build folder, so another clone or work
    # tree of the same sources (a CI clone, a second branch) reuses the compiled objects.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$QUORIX_ROOT}"
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$QUORIX_ROOT" -B "$build" -G Ninja "${options[@]}"
    fi
    cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
}
