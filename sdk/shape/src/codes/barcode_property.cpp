/*
 * Answers which bar code types exist and which error correction, size, row and mask choices each
 * one offers. The four supported...Options() methods go through cached(), which builds a list with
 * options() on the first request for a kind and type and returns the same list from then on. Item
 * names and items stay in process-wide storage, because the lists hold bare pointers to them. A
 * null list means that the type has no such choice, which the code entities rely on when they
 * check a stored option.
 */
#include "shape/BarcodeProperty.h"

#include <zint.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace {

// One row of the type table; from 150 on the numbers belong to the fixed-set Code 128 encoder, the
// lower ones are zint symbology numbers.
struct TypeRow {
    int type;
    const char* name;
    bool is2D;
};

// The symbologies of the type table, in its order.
const TypeRow kTypes[] = {
    {1, "Code 11", false},
    {2, "Standard 2 of 5", false},
    {3, "Interleaved 2 of 5", false},
    {4, "IATA 2 of 5", false},
    {6, "Data Logic 2 of 5", false},
    {7, "Industrial 2 of 5", false},
    {8, "Code 39", false},
    {9, "Extended Code 39", false},
    {13, "EAN", false},
    {14, "EAN + Check Digit", false},
    {16, "GS1-128", false},
    {18, "Codabar", false},
    {20, "Code 128", false},
    {21, "Deutsche Post Leitcode", false},
    {22, "Deutsche Post Identcode", false},
    {23, "Code 16K", false},
    {24, "Code 49", false},
    {25, "Code 93", false},
    {28, "Flattermarken", false},
    {29, "GS1 DataBar Omnidirectional", false},
    {30, "GS1 DataBar Limited", false},
    {31, "GS1 DataBar Expanded", false},
    {32, "Telepen", false},
    {34, "UPC-A", false},
    {35, "UPC-A + Check Digit", false},
    {37, "UPC-E", false},
    {38, "UPC-E + Check Digit", false},
    {40, "POSTNET", false},
    {47, "MSI Plessey", false},
    {49, "FIM", false},
    {50, "LOGMARS", false},
    {51, "Pharmacode", false},
    {52, "PZN", false},
    {53, "Pharmacode Two-Track", false},
    {55, "PDF417", true},
    {56, "Compact PDF417", true},
    {57, "MaxiCode", true},
    {58, "QR Code", true},
    {60, "Code 128 (Subset B)", false},
    {63, "Australia Post Standard", false},
    {66, "Australia Post Reply Paid", false},
    {67, "Australia Post Routing", false},
    {68, "Australia Post Redirect", false},
    {69, "ISBN", false},
    {70, "Royal Mail 4-State", false},
    {71, "Data Matrix", true},
    {72, "EAN-14", false},
    {73, "VIN", false},
    {74, "Codablock-F", false},
    {75, "NVE-18", false},
    {76, "Japanese Postal Code", false},
    {77, "Korea Post", false},
    {79, "GS1 DataBar Stacked", false},
    {80, "GS1 DataBar Stacked Omnidirectional", false},
    {81, "GS1 DataBar Expanded Stacked", false},
    {82, "PLANET", false},
    {84, "MicroPDF417", true},
    {85, "USPS Intelligent Mail", false},
    {86, "UK Plessey", false},
    {87, "Telepen Numeric", false},
    {89, "ITF-14", false},
    {90, "Dutch Post KIX", false},
    {92, "Aztec Code", true},
    {93, "DAFT", false},
    {96, "DPD", false},
    {97, "Micro QR Code", true},
    {98, "HIBC Code 128", false},
    {99, "HIBC Code 39", false},
    {102, "HIBC Data Matrix", true},
    {104, "HIBC QR Code", true},
    {106, "HIBC PDF417", true},
    {108, "HIBC MicroPDF417", true},
    {110, "HIBC Codablock-F", false},
    {112, "HIBC Aztec Code", true},
    {115, "DotCode", true},
    {116, "Han Xin Code", true},
    {121, "Royal Mail 4-State Mailmark", false},
    {128, "Aztec Runes", true},
    {129, "Code 32", false},
    {130, "EAN Composite", false},
    {131, "GS1-128 Composite", false},
    {132, "GS1 DataBar Omnidirectional Composite", false},
    {133, "GS1 DataBar Limited Composite", false},
    {134, "GS1 DataBar Expanded Composite", false},
    {135, "UPC-A Composite", false},
    {136, "UPC-E Composite", false},
    {137, "GS1 DataBar Stacked Composite", false},
    {138, "GS1 DataBar Stacked Omnidirectional Composite", false},
    {139, "GS1 DataBar Expanded Stacked Composite", false},
    {140, "Channel Code", false},
    {141, "Code One", true},
    {142, "Grid Matrix", true},
    {143, "UPNQR", true},
    {144, "Ultracode", true},
    {145, "Rectangular Micro QR Code", true},
    {150, "Code 128 (Subset A)", false},
    {151, "Code 128 (Subset C)", false},
    {152, "GS1-128 (Subset A)", false},
    {153, "GS1-128 (Subset B)", false},
    {154, "GS1-128 (Subset C)", false},
};

// Capability lists live for the whole run; their names are kept in a deque (stable addresses).
struct Lists {
    // Guards the three containers below; cached() holds it for the whole lookup and build.
    std::mutex mutex;
    // A deque leaves its elements where they are on push_back. In a vector a reallocation could
    // move the strings and leave the c_str() pointers in the items dangling.
    std::deque<std::string> names;
    // Also a deque, since the lists point straight at these items.
    std::deque<CapabilityItem> items;
    std::map<std::pair<int, int>, CapabilityList> cache; // (kind, type)

    // The caller must hold the mutex. The name is stored first, because the item keeps a pointer
    // to the stored string and not to the argument.
    const CapabilityItem* add(int value, std::string name)
    {
        names.push_back(std::move(name));
        items.push_back({value, names.back().c_str()});
        return &items.back();
    }
};

Lists& lists()
{
    // Built on the first call; the language makes that initialisation safe when several threads
    // arrive at once.
    static Lists l;
    return l;
}

// Half of the cache key: the same type has a separate list for each kind.
enum Kind { kEcc, kSize, kRows, kMask };

using Builder = std::vector<std::pair<int, std::string>>;

// Value 0 is reserved for "Auto" in each list, so the real choices passed in have to start at 1 or
// higher.
Builder withAuto(Builder rest)
{
    rest.insert(rest.begin(), {0, "Auto"});
    return rest;
}

// Both ends are included. The name is made from the running number and the value is that number
// plus the offset: 0 to 8 with offset 1 gives the values 1 to 9 with the names of 0 to 8.
Builder numbered(int first, int last, int valueOffset, const std::function<std::string(int)>& name)
{
    Builder b;
    for (int i = first; i <= last; ++i)
        b.emplace_back(i + valueOffset, name(i));
    return b;
}

// The values returned here are what the entities store and save, so renumbering an entry would
// change the meaning of existing records. An empty result says that the type lacks the option.
Builder options(Kind kind, int type)
{
    switch (kind) {
    case kEcc:
        switch (type) {
        case BARCODE_QRCODE:
        case BARCODE_HIBC_QR:
            return withAuto({{1, "L (~20%)"}, {2, "M (~37%)"}, {3, "Q (~55%)"}, {4, "H (~65%)"}});
        case BARCODE_MICROQR:
            return withAuto({{1, "L (~20%)"}, {2, "M (~37%)"}, {3, "Q (~55%)"}});
        case BARCODE_RMQR:
            // The numbering follows the QR levels, so 1 and 3 are left out and get refused when an
            // entity checks its option.
            return withAuto({{2, "M (~37%)"}, {4, "H (~65%)"}});
        case BARCODE_HANXIN:
            return withAuto({{1, "L1 (~8%)"}, {2, "L2 (~15%)"}, {3, "L3 (~23%)"}, {4, "L4 (~30%)"}});
        case BARCODE_AZTEC:
        case BARCODE_HIBC_AZTEC:
            return withAuto({{1, "10% + 3 words"}, {2, "23% + 3 words"}, {3, "36% + 3 words"}, {4, "50% + 3 words"}});
        case BARCODE_GRIDMATRIX:
            return withAuto({{1, "~10%"}, {2, "~20%"}, {3, "~30%"}, {4, "~40%"}, {5, "~50%"}});
        case BARCODE_PDF417:
        case BARCODE_PDF417COMP:
        case BARCODE_HIBC_PDF:
            // Stored as level + 1, so that 0 stays "Auto".
            return withAuto(numbered(0, 8, 1, [](int i) { return "Level " + std::to_string(i); }));
        default:
            return {};
        }
    case kSize:
        switch (type) {
        case BARCODE_QRCODE:
        case BARCODE_HIBC_QR:
            return withAuto(numbered(1, 40, 0, [](int v) {
                // Each version adds four modules a side: version 1 is 21x21, version 40 is
                // 177x177.
                const int n = 17 + 4 * v;
                return std::to_string(v) + " (" + std::to_string(n) + "x" + std::to_string(n) + ")";
            }));
        case BARCODE_MICROQR:
            return withAuto(numbered(1, 4, 0, [](int v) {
                // M1 is 11x11 and M4 is 17x17.
                const int n = 9 + 2 * v;
                return "M" + std::to_string(v) + " (" + std::to_string(n) + "x" + std::to_string(n) + ")";
            }));
        case BARCODE_DATAMATRIX:
        case BARCODE_HIBC_DM: {
            // The order is the meaning: value v picks entry v - 1, so 1 is 10x10, 24 is 144x144
            // and 25 is the first rectangular size, 8x18.
            static const char* const sizes[30]
                = {"10x10",   "12x12",   "14x14",   "16x16",   "18x18", "20x20", "22x22", "24x24", "26x26", "32x32",
                   "36x36",   "40x40",   "44x44",   "48x48",   "52x52", "64x64", "72x72", "80x80", "88x88", "96x96",
                   "104x104", "120x120", "132x132", "144x144", "8x18",  "8x32",  "12x26", "12x36", "16x36", "16x48"};
            return withAuto(numbered(1, 30, 0, [](int v) { return std::string(sizes[v - 1]); }));
        }
        case BARCODE_AZTEC:
        case BARCODE_HIBC_AZTEC: {
            // Two ranges share one number line: 1 to 4 are the compact symbols and 5 to 36 the
            // full ones, shifted by 4, so value 5 is a full symbol with one layer.
            Builder b = numbered(1, 4, 0, [](int v) { return "Compact, " + std::to_string(v) + " layers"; });
            const Builder full = numbered(1, 32, 4, [](int v) { return std::to_string(v) + " layers"; });
            b.insert(b.end(), full.begin(), full.end());
            return withAuto(b);
        }
        case BARCODE_HANXIN:
            return withAuto(numbered(1, 84, 0, [](int v) {
                // Version 1 is 23x23 and version 84 is 189x189.
                const int n = 21 + 2 * v;
                return std::to_string(v) + " (" + std::to_string(n) + "x" + std::to_string(n) + ")";
            }));
        case BARCODE_GRIDMATRIX:
            return withAuto(numbered(1, 13, 0, [](int v) {
                // Version 1 is 18x18 and version 13 is 162x162.
                const int n = 6 + 12 * v;
                return std::to_string(v) + " (" + std::to_string(n) + "x" + std::to_string(n) + ")";
            }));
        case BARCODE_CODEONE: {
            // The letters skip from H to S, so value 9 is S and value 10 is T.
            static const char* const versions[10] = {"A", "B", "C", "D", "E", "F", "G", "H", "S", "T"};
            return withAuto(numbered(1, 10, 0, [](int v) { return std::string("Version ") + versions[v - 1]; }));
        }
        case BARCODE_RMQR:
            return withAuto(numbered(1, 38, 0, [](int v) { return std::to_string(v); }));
        case BARCODE_PDF417:
        case BARCODE_PDF417COMP:
        case BARCODE_HIBC_PDF:
            return withAuto(numbered(1, 30, 0, [](int v) { return std::to_string(v) + " columns"; }));
        case BARCODE_MICROPDF417:
        case BARCODE_HIBC_MICPDF:
            return withAuto(numbered(1, 4, 0, [](int v) { return std::to_string(v) + " columns"; }));
        default:
            return {};
        }
    case kRows:
        switch (type) {
        case BARCODE_PDF417:
        case BARCODE_PDF417COMP:
        case BARCODE_HIBC_PDF:
            // Here the value is the row count itself, hence the start at 3.
            return withAuto(numbered(3, 90, 0, [](int v) { return std::to_string(v); }));
        default:
            return {};
        }
    case kMask:
        switch (type) {
        case BARCODE_QRCODE:
        case BARCODE_HIBC_QR:
        case BARCODE_UPNQR:
            // Stored as mask + 1, so that 0 stays "Auto".
            return withAuto(numbered(0, 7, 1, [](int v) { return std::to_string(v); }));
        case BARCODE_MICROQR:
        case BARCODE_HANXIN:
        case BARCODE_DOTCODE:
            // Four masks, stored as 1 to 4 in the same way as the QR masks above.
            return withAuto(numbered(0, 3, 1, [](int v) { return std::to_string(v); }));
        default:
            return {};
        }
    }
    return {};
}

// Finds or builds the list for one kind and type. The returned list is shared with the cache and
// other callers, so it has to be treated as read-only.
CapabilityList cached(Kind kind, int type)
{
    Lists& l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    const auto key = std::make_pair(int(kind), type);
    auto it = l.cache.find(key);
    if (it != l.cache.end())
        return it->second;
    CapabilityList list;
    const Builder b = options(kind, type);
    // The list stays null when there are no options; checkOption() in the entities takes that as
    // "ignore the setting".
    if (!b.empty()) {
        auto v = std::make_shared<std::vector<const CapabilityItem*>>();
        for (const auto& item : b)
            v->push_back(l.add(item.first, item.second));
        list = v;
    }
    // Null results are stored as well, so a type without the option is not worked out again.
    l.cache.emplace(key, list);
    return list;
}

} // namespace

CapabilityList BarcodeProperty::supportedECCOptions(int type)
{
    return cached(kEcc, type);
}

CapabilityList BarcodeProperty::supportedSizeOptions(int type)
{
    return cached(kSize, type);
}

CapabilityList BarcodeProperty::supportedRowsOptions(int type)
{
    return cached(kRows, type);
}

CapabilityList BarcodeProperty::supportedMaskOptions(int type)
{
    return cached(kMask, type);
}

const std::vector<BarcodeProperty>& BarcodeProperty::allTypes()
{
    // Filled once from the table and never changed afterwards, which keeps the addresses returned
    // by find() valid for the rest of the run.
    static const std::vector<BarcodeProperty> all = [] {
        std::vector<BarcodeProperty> v;
        for (const TypeRow& row : kTypes)
            v.push_back(BarcodeProperty {row.type, row.name, row.is2D});
        return v;
    }();
    return all;
}

// Gives nullptr for a number that is not in the table, such as 5, so the result has to be tested
// before use.
const BarcodeProperty* BarcodeProperty::find(int type)
{
    for (const BarcodeProperty& p : allTypes())
        if (p.type == type)
            return &p;
    return nullptr;
}
