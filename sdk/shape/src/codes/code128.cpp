// Code 128 restricted to one code set, for the types that ask for a fixed set (zint always picks
// the shortest mix of sets).

#include "code_engine.h"

#include <cstring>

namespace sdk::detail {

namespace {

// Bar/space widths of the 107 symbol values (the stop pattern has a final bar of 2).
const char* const kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// Values in the pattern table. The three start symbols are consecutive, so kStartA plus the set
// number 0, 1 or 2 gives 103, 104 or 105.
constexpr int kFnc1 = 102;
constexpr int kStartA = 103;
constexpr int kStop = 106;

// Application identifiers (first two digits) whose field has a predefined length: no FNC1 follows.
bool predefinedLength(const std::string& ai)
{
    static const char* const fixed[] = {"00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16",
                                        "17", "18", "19", "20", "31", "32", "33", "34", "35", "36", "41"};
    // An identifier with one digit cannot match a two-digit prefix and is treated as variable in
    // length.
    if (ai.size() < 2)
        return false;
    for (const char* f : fixed)
        if (ai.compare(0, 2, f) == 0)
            return true;
    return false;
}

// Splits "[AI]data[AI]data" into the data stream with FNC1 separators (-1 marks an FNC1) and the
// printed text "(AI)data(AI)data". Text without brackets is one field.
bool gs1Stream(const std::string& in, std::vector<int>& stream, std::string& text)
{
    // The leading FNC1 is what marks a Code 128 symbol as GS1.
    stream.push_back(-1);
    if (in.empty() || in[0] != '[') {
        for (unsigned char c : in)
            stream.push_back(c);
        text = in;
        return !in.empty();
    }
    size_t p = 0;
    bool needSeparator = false;
    while (p < in.size()) {
        if (in[p] != '[')
            return false;
        const size_t close = in.find(']', p);
        // Refuses a bracket that is never closed and an empty pair.
        if (close == std::string::npos || close == p + 1)
            return false;
        const std::string ai = in.substr(p + 1, close - p - 1);
        for (char c : ai)
            if (c < '0' || c > '9')
                return false;
        // The next opening bracket ends the field, so field data cannot itself contain one.
        const size_t next = in.find('[', close);
        const std::string field
            = in.substr(close + 1, next == std::string::npos ? std::string::npos : next - close - 1);
        if (field.empty())
            return false;
        // The separator is held back until another field follows, so none is left at the end.
        // "[10]AB[17]251231" becomes FNC1, 10AB, FNC1, 17251231, because 10 is not in the list of
        // predefined lengths.
        if (needSeparator)
            stream.push_back(-1);
        for (unsigned char c : ai + field)
            stream.push_back(c);
        // The brackets become parentheses for the printed text only; they are not encoded.
        text += "(" + ai + ")" + field;
        needSeparator = !predefinedLength(ai);
        p = next == std::string::npos ? in.size() : next;
    }
    return true;
}

} // namespace

// Turns the data into symbol values, adds start, check and stop values, then draws their patterns
// as bars. The caller must pass a type from 150 to 154; out is written only on success.
SdkError encodeCode128Fixed(int type, const std::string& data, double heightModules, CodeSymbol& out)
{
    if (data.empty())
        return kErrIllegalLength;
    const bool gs1 = type >= 152;
    // Types 150 and 152 give set A, 153 gives set B, and 151 and 154 fall through to set C.
    const int set = type == 150 || type == 152 ? 0 : type == 153 ? 1 : 2; // A, B, C
    std::vector<int> stream; // bytes, -1 for FNC1
    std::string text;
    if (gs1) {
        if (!gs1Stream(data, stream, text))
            return kErrContentNotSupported;
    } else {
        for (unsigned char c : data)
            stream.push_back(c);
        text = data;
    }

    std::vector<int> values {kStartA + set};
    for (size_t i = 0; i < stream.size(); ++i) {
        const int c = stream[i];
        if (c == -1) {
            values.push_back(kFnc1);
            continue;
        }
        if (set == 0) {
            if (c > 0x5F)
                return kErrContentNotSupported;
            // Set A puts the control characters behind the printable ones: a tab (9) becomes 73,
            // the letter A (65) becomes 33.
            values.push_back(c < 32 ? c + 64 : c - 32);
        } else if (set == 1) {
            if (c < 0x20 || c > 0x7F)
                return kErrContentNotSupported;
            values.push_back(c - 32);
        } else {
            if (c < '0' || c > '9')
                return kErrContentNotSupported;
            // A separator is -1 and so counts as a non-digit here: each field, with its
            // identifier, needs an even number of digits in set C.
            if (i + 1 >= stream.size() || stream[i + 1] < '0' || stream[i + 1] > '9')
                return kErrIllegalLength; // set C holds digit pairs only
            values.push_back((c - '0') * 10 + (stream[i + 1] - '0'));
            ++i;
        }
    }
    // The limit counts the start value and FNC1s, but not the check and stop values added below.
    if (values.size() > 80)
        return kErrIllegalLength;
    // The start value has weight 1, like the first data value, and the weights grow from there.
    // Set C with "12" gives 105 + 1 * 12 = 117, and 117 modulo 103 is 14.
    int check = values[0];
    for (size_t i = 1; i < values.size(); ++i)
        check += int(i) * values[i];
    values.push_back(check % 103);
    values.push_back(kStop);

    CodeSymbol sy;
    double x = 0.0;
    const double h = heightModules > 0.0 ? heightModules : 50.0;
    for (int v : values) {
        const char* p = kPatterns[v];
        // Pattern digits alternate between bar and space, starting with a bar, so even positions
        // become rectangles and odd ones just advance x. A symbol takes 11 modules and the stop
        // 13, so "12" in set C is 46 wide.
        for (size_t k = 0; k < std::strlen(p); ++k) {
            const double w = p[k] - '0';
            if (k % 2 == 0)
                sy.rects.push_back({x, 0.0, w, h});
            x += w;
        }
    }
    sy.width = x;
    sy.height = h;
    sy.text = text;
    out = std::move(sy);
    return kErrSuccess;
}

} // namespace sdk::detail
