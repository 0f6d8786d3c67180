// A harness with findings on purpose, for the check that a finding fails its fuzz run: an input
// beginning "leak" leaks, "abort" aborts (and so does one longer than a MiB that ends with "abort": the
// replay must not cut it), "oom" asks for more memory than a run may take, and
// "qtleak" leaks from a function Qt Core calls (a Qt frame below the leak of ours, as under a timer
// or an event loop: the leak suppressions of outside libraries must not hide it).
#include <QMetaObject>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
char* volatile g_kept = nullptr;

bool startsWith(const uint8_t* data, size_t size, const char* word)
{
    const size_t n = std::strlen(word);
    return size >= n && std::memcmp(data, word, n) == 0;
}

// Called by Qt Core; the block it makes is lost.
__attribute__((noinline)) void leakBelowQt()
{
    g_kept = new char[48];
    g_kept = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (startsWith(data, size, "leak")) {
        g_kept = new char[64];
        g_kept = nullptr;
    } else if (startsWith(data, size, "qtleak")) {
        QObject receiver;
        QMetaObject::invokeMethod(&receiver, leakBelowQt, Qt::DirectConnection);
    } else if (startsWith(data, size, "abort")
               || (size > (size_t(1) << 20) && std::memcmp(data + size - 5, "abort", 5) == 0)) {
        std::abort();
    } else if (startsWith(data, size, "oom")) {
        g_kept = static_cast<char*>(std::malloc(size_t(3) << 30));
        std::free(g_kept);
    }
    return 0;
}
