// Expression evaluator of the style engine.

#include "ExprEval.h"

#include <QByteArray>
#include <QDebug>
#include <QList>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

namespace vud {

namespace {

using Value = CExprEval::Value;

// The content of one parenthesised group is limited; since every nested group lies inside the
// outer group's content, the nesting depth is limited with it (and the recursion with the depth).
constexpr int kMaxGroupLength = 10000;
// Each nested group takes at least two characters, "(" and ")", so a content of 10000 holds at
// most 5000 levels; the outer group adds one.
constexpr int kMaxDepth = kMaxGroupLength / 2 + 1;

// The one way to report malformed text. The Expr_ functions at the end catch the exception and
// return their fallback.
[[noreturn]] void fail()
{
    throw CExprEval::NumberFormatException();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Letters belong to a number token so that "0x1F" and "1.5e3" stay in one piece. A word is
// therefore read as a number too, and parseNumber gives 0 for "abc".
bool isNumberChar(char c)
{
    return c == '.' || isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class Cast { None, Int, UInt, Short, UShort, Char, UChar, Float };

// The comparison is exact, including letter case. For other text the result is None, which tells
// groupPass to evaluate the group as an expression.
Cast castOf(const QByteArray& name)
{
    struct Entry {
        const char* name;
        Cast cast;
    };
    // The misspelt names are the ones existing style sheets use.
    static const Entry table[] = {
        {"int", Cast::Int},
        {"long", Cast::Int},
        {"uint", Cast::UInt},
        {"unsinged", Cast::UInt},
        {"unsinged int", Cast::UInt},
        {"short", Cast::Short},
        {"ushort", Cast::UShort},
        {"unsinged short", Cast::UShort},
        {"char", Cast::Char},
        {"uchar", Cast::UChar},
        {"unsinged char", Cast::UChar},
        {"float", Cast::Float},
        {"double", Cast::Float},
    };
    for (const Entry& e : table) {
        if (name == e.name)
            return e.cast;
    }
    return Cast::None;
}

Value applyCast(const Value& v, Cast cast)
{
    // The integer casts first truncate to 32 bits and then keep the low bits of the target type:
    // 300 as uchar is 300 - 256 = 44, 200 as char is -56, and -1 as ushort is 65535.
    const quint32 bits = static_cast<quint32>(CExprEval::toInt32(v.value));
    Value r;
    switch (cast) {
    case Cast::Int:
        r.value = double(static_cast<qint32>(bits));
        break;
    case Cast::UInt:
        r.value = double(bits);
        break;
    case Cast::Short:
        r.value = double(static_cast<qint16>(static_cast<quint16>(bits & 0xFFFFu)));
        break;
    case Cast::UShort:
        r.value = double(bits & 0xFFFFu);
        break;
    case Cast::Char:
        r.value = double(static_cast<qint8>(static_cast<quint8>(bits & 0xFFu)));
        break;
    case Cast::UChar:
        r.value = double(bits & 0xFFu);
        break;
    case Cast::Float:
        r.value = v.value;
        // The flag is set even for a whole number, so a cast 3 goes on as a floating value.
        r.isDouble = true;
        return r;
    case Cast::None:
        return v;
    }
    r.isDouble = false; // integer casts skip the integrality test
    return r;
}

// Reads one token as hexadecimal, as a decimal fraction or as an integer. Characters after the
// longest readable prefix are ignored, so "12px" is 12.
Value parseNumber(const char* s, int len)
{
    if (len > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const int digits = len - 2;
        // "0x" without digits and more than eight digits are errors; at most 32 bits can come out.
        if (digits < 1 || digits > 8)
            fail();
        quint64 v = 0;
        for (int i = 2; i < len; ++i) {
            const int d = hexValue(s[i]);
            // The token may hold other letters or a dot; reading stops there, so "0x1G" is 1.
            if (d < 0)
                break;
            v = v * 16 + quint64(d);
        }
        // Values above INT_MAX are clamped rather than wrapped to negative ones: 0xFFFFFFFF gives
        // 2147483647.
        return Value::number(double(qMin<quint64>(v, INT_MAX)));
    }
    // The search is bounded by `len` because `s` points into the whole expression, and a dot in a
    // later token must not count.
    if (std::memchr(s, '.', size_t(len))) {
        // Longest decimal floating prefix: digits, ".", digits, then an exponent with digits.
        int i = 0;
        int mantissaDigits = 0;
        while (i < len && isDigit(s[i])) {
            ++i;
            ++mantissaDigits;
        }
        if (i < len && s[i] == '.') {
            ++i;
            while (i < len && isDigit(s[i])) {
                ++i;
                ++mantissaDigits;
            }
        }
        // A dot without digits on either side has no mantissa and reads as 0.
        if (mantissaDigits == 0)
            return Value::number(0);
        int end = i;
        if (i < len && (s[i] == 'e' || s[i] == 'E')) {
            int j = i + 1;
            while (j < len && isDigit(s[j]))
                ++j;
            // The exponent counts only when digits follow the "e": "1.5e3" is 1500, while "1.5e"
            // ends before the letter and is 1.5.
            if (j > i + 1)
                end = j;
        }
        // QByteArray::toDouble reads with the C locale, whatever LC_NUMERIC says.
        return Value::number(QByteArray(s, end).toDouble());
    }
    qint64 v = 0;
    for (int i = 0; i < len && isDigit(s[i]); ++i) {
        // The 64-bit sum cannot overflow, because the limit is checked after each digit.
        v = v * 10 + (s[i] - '0');
        if (v > INT_MAX) {
            v = INT_MAX; // saturate; the remaining digits change nothing
            break;
        }
    }
    return Value::number(double(v));
}

// Produces numbers and operators in strict alternation, starting with a number except when the
// text begins with an operator that is not a sign. evalFlat relies on this when it takes the
// neighbours of an operator as operands.
QList<Value> tokenize(const QByteArray& text)
{
    QList<Value> tokens;
    const char* s = text.constData();
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const char c = s[i];
        if (isNumberChar(c)) {
            int j = i;
            while (j < n && isNumberChar(s[j]))
                ++j;
            tokens.append(parseNumber(s + i, j - i));
            i = j;
            continue;
        }
        // At the end of the text the lookahead is a NUL, which matches no second operator
        // character.
        const char next = i + 1 < n ? s[i + 1] : '\0';
        int op = 0;
        int length = 1;
        switch (c) {
        case '<':
            // The two-character forms are tried first; otherwise "<=" would be split into "<" and
            // a stray "=".
            op = next == '<' ? CExprEval::Shl : next == '=' ? CExprEval::LessEqual : CExprEval::Less;
            length = (next == '<' || next == '=') ? 2 : 1;
            break;
        case '>':
            op = next == '>' ? CExprEval::Shr : next == '=' ? CExprEval::GreaterEqual : CExprEval::Greater;
            length = (next == '>' || next == '=') ? 2 : 1;
            break;
        case '|':
            op = next == '|' ? CExprEval::LogicOr : CExprEval::BitOr;
            length = next == '|' ? 2 : 1;
            break;
        case '&':
            op = next == '&' ? CExprEval::LogicAnd : CExprEval::BitAnd;
            length = next == '&' ? 2 : 1;
            break;
        case '=':
            if (next != '=')
                fail();
            op = CExprEval::Equal;
            length = 2;
            break;
        case '!':
            if (next != '=')
                fail();
            op = CExprEval::NotEqual;
            length = 2;
            break;
        case '*':
            op = CExprEval::Mul;
            break;
        case '/':
            op = CExprEval::Div;
            break;
        case '%':
            op = CExprEval::Mod;
            break;
        case '+':
            op = CExprEval::Add;
            break;
        case '-':
            op = CExprEval::Sub;
            break;
        case '^':
            op = CExprEval::BitXor;
            break;
        default:
            fail();
        }
        // "-5+2" becomes 0-5+2 and gives -3. This applies at the start of the text alone.
        if (tokens.isEmpty() && (op == CExprEval::Add || op == CExprEval::Sub))
            tokens.append(Value::number(0)); // a leading sign
        else if (!tokens.isEmpty() && tokens.last().kind != CExprEval::Number)
            fail(); // two operators in a row
        Value t;
        t.kind = op;
        tokens.append(t);
        i += length;
    }
    if (!tokens.isEmpty() && tokens.last().kind != CExprEval::Number)
        fail(); // ends with an operator
    return tokens;
}

// Defines the precedence: first * and /, then the other operators except || and &&, then those
// two. Within a pass the order is left to right, so % ranks with +, and "7+5%3" is 12%3 = 0.
// Comparisons rank there as well: "4>1+2" is (4>1)+2 = 3.
bool inPass(int kind, int pass)
{
    switch (pass) {
    case 0:
        return kind == CExprEval::Mul || kind == CExprEval::Div;
    case 1:
        return kind != CExprEval::LogicOr && kind != CExprEval::LogicAnd;
    default:
        return true;
    }
}

// Evaluates text without parentheses by shrinking the token list in three passes until one value
// is left.
Value evalFlat(const QByteArray& text)
{
    QList<Value> tokens = tokenize(text);
    for (int pass = 0; pass < 3; ++pass) {
        int i = 0;
        while (i < tokens.size()) {
            const Value& t = tokens.at(i);
            // An operator at the very start has no left operand and stays (it reads as 0).
            if (t.kind == CExprEval::Number || i == 0 || !inPass(t.kind, pass)) {
                ++i;
                continue;
            }
            if (i + 1 >= tokens.size())
                fail();
            const Value r = CExprEval::apply(tokens.at(i - 1), t.kind, tokens.at(i + 1));
            // The result takes the left operand's place, and the operator and right operand are
            // removed. `i` stays, so it now points at the next operator, which makes the
            // evaluation left-associative: "8-3-2" becomes 5-2 and then 3.
            tokens[i - 1] = r;
            tokens.erase(tokens.begin() + i, tokens.begin() + i + 2);
        }
    }
    // Empty text, also that of an empty group "()", is 0 and not an error.
    if (tokens.isEmpty())
        return Value::number(0);
    return tokens.first();
}

// Replaces every parenthesised group by its value's text, innermost first; `i` moves past the
// group's ")" when nested. `sole` receives the group's value when the text is exactly one
// evaluated group (with its casts), so that "(float)(3)" keeps its double flag.
QByteArray groupPass(const QByteArray& s, int& i, int depth, bool nested, std::optional<Value>* sole = nullptr)
{
    // Collects the text with the groups already replaced: "(1+2)*3" becomes "3*3", which evalFlat
    // can handle.
    QByteArray out;
    Cast pending = Cast::None;
    int groups = 0;
    bool otherText = false;
    Value last;
    while (i < s.size()) {
        const char c = s.at(i);
        if (c == '(') {
            // Tested before the recursive call, since the length limit below can be checked only
            // after the call has returned and would not bound the stack.
            if (depth + 1 > kMaxDepth)
                fail();
            ++i;
            const int contentStart = i;
            const QByteArray inner = groupPass(s, i, depth + 1, true);
            // `i` now stands behind the ")", so the difference is the length of the original
            // content: for "(1+2)" it is 5 - 1 - 1 = 3.
            if (i - 1 - contentStart > kMaxGroupLength)
                fail();
            const Cast cast = castOf(inner);
            if (cast != Cast::None) {
                // A cast is itself a group and waits for the next one: in "(int)(7/2)" the first
                // group sets it, and the second turns 3.5 into 3. It is not counted in `groups`.
                pending = cast; // a later cast replaces a pending one
                continue;
            }
            Value v = evalFlat(inner);
            if (pending != Cast::None) {
                v = applyCast(v, pending);
                pending = Cast::None;
            }
            // The value goes back into the text, and a floating one keeps six significant digits
            // there: "(1/3)*3" is computed as 0.333333*3 = 0.999999.
            out += v.toString().toLatin1();
            last = v;
            ++groups;
        } else if (c == ')' && nested) {
            ++i;
            return out;
        } else {
            out += c;
            otherText = true;
            ++i;
        }
    }
    if (nested)
        fail(); // a group without its ")"
    if (sole && groups == 1 && !otherText)
        *sole = last;
    return out;
}

// Blanks have to be dropped before parsing, because the tokenizer has no case for them and would
// fail.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Truncates toward zero and gives INT_MIN for values out of range. The condition is written as a
// negated range test so that NaN, for which both comparisons are false, ends there too.
int CExprEval::toInt32(double v)
{
    // What a truncating conversion gives on the platforms the sheets were written for, without
    // the undefined behaviour of a C++ cast of an out-of-range value.
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT_MIN;
    return static_cast<int>(v);
}

CExprEval::Value CExprEval::Value::number(double v)
{
    Value r;
    r.value = v;
    // A value is floating unless it is exactly a 32-bit integer: 5.0 is an integer, while 2.5 and
    // 3000000000 are floating.
    r.isDouble = !(double(toInt32(v)) == v);
    return r;
}

// Truncates first, so 0.5 is false here, although || and && in apply compare the full value and
// count 0.5 as true.
bool CExprEval::Value::toBool() const
{
    return toInt32(value) != 0;
}

int CExprEval::Value::toInt() const
{
    return toInt32(value);
}

float CExprEval::Value::toFloat() const
{
    if (std::isnan(value))
        return float(value);
    // Values beyond the float range become infinities explicitly, because converting them by a
    // cast is undefined in C++.
    if (value > double(FLT_MAX))
        return HUGE_VALF;
    if (value < -double(FLT_MAX))
        return -HUGE_VALF;
    return float(value);
}

QString CExprEval::Value::toString() const
{
    if (isDouble)
        return QString::number(value, 'g', 6);
    return QString::number(toInt32(value));
}

QString CExprEval::Value::toDebugString() const
{
    return QStringLiteral("%1,%2,%3")
        .arg(kind)
        .arg(isDouble ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(toString());
}

void CExprEval::debugTokens(const QList<Value>& tokens)
{
    for (const Value& t : tokens)
        qDebug().noquote() << t.toDebugString();
}

CExprEval::Value CExprEval::apply(const Value& a, int op, const Value& b)
{
    if (a.kind != Number || b.kind != Number)
        fail();
    // A value not marked as floating takes part as a 32-bit integer, otherwise with its fraction.
    const double x = a.isDouble ? a.value : double(toInt32(a.value));
    const double y = b.isDouble ? b.value : double(toInt32(b.value));
    // The remainder, shift and bit operators use the truncated operands: "7.9%4" is 7%4 = 3.
    const qint32 ix = toInt32(a.value);
    const qint32 iy = toInt32(b.value);
    // Limits the shift count to 0 to 31, as a larger or negative count is undefined in C++. A
    // count of 33 shifts by 1.
    const unsigned shift = static_cast<quint32>(iy) & 31u;
    double r = 0;
    switch (op) {
    case Add:
        r = x + y;
        break;
    case Sub:
        r = x - y;
        break;
    case Mul:
        r = x * y;
        break;
    case Div:
        // Division by zero gives 0. The division is never an integer one, so "7/2" is 3.5.
        r = y == 0 ? 0 : x / y;
        break;
    case Mod:
        // INT_MIN % -1 overflows in C++ and can trap, so it is answered with 0 like a zero
        // divisor.
        r = (iy == 0 || (ix == INT_MIN && iy == -1)) ? 0 : ix % iy;
        break;
    case Shl:
        // Shifts as unsigned, since shifting a negative number left is not defined in every C++
        // standard.
        r = static_cast<qint32>(static_cast<quint32>(ix) << shift);
        break;
    case Shr:
        r = ix >> shift;
        break;
    case Less:
        r = x < y;
        break;
    case LessEqual:
        r = x <= y;
        break;
    case Greater:
        r = x > y;
        break;
    case GreaterEqual:
        r = x >= y;
        break;
    case BitOr:
        r = ix | iy;
        break;
    case BitAnd:
        r = ix & iy;
        break;
    case BitXor:
        r = ix ^ iy;
        break;
    case LogicOr:
        r = (x != 0 || y != 0);
        break;
    case LogicAnd:
        r = (x != 0 && y != 0);
        break;
    case Equal:
        r = x == y;
        break;
    case NotEqual:
        r = x != y;
        break;
    default:
        fail();
    }
    // The floating flag is worked out again from the result: 2.5*2 is the integer 5.
    return Value::number(r);
}

CExprEval::Value CExprEval::evalLatin1(const QByteArray& text)
{
    int i = 0;
    std::optional<Value> sole;
    const QByteArray flat = groupPass(text, i, 0, false, &sole);
    // When the whole text was one group, its value is returned directly. Evaluating the flat text
    // "3" again would lose the floating flag set by a cast.
    if (sole)
        return *sole;
    return evalFlat(flat);
}

CExprEval::Value CExprEval::eval(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 256 && isBlank(char(u)))
            continue;
        bytes.append(u < 256 ? char(u) : '\0'); // outside Latin-1: a NUL the tokenizer rejects
    }
    return evalLatin1(bytes);
}

CExprEval::Value CExprEval::eval(const char* text)
{
    // A null pointer counts as empty text and gives 0.
    if (!text)
        return Value::number(0);
    QByteArray bytes;
    for (const char* p = text; *p; ++p) {
        if (!isBlank(*p))
            bytes.append(*p);
    }
    return evalLatin1(bytes);
}

} // namespace vud

namespace ostrivane {

// The fallback is for malformed text alone. Empty text evaluates to 0, so the result is false
// whatever the fallback is.
bool Expr_EvalBool(const QString& text, bool fallback)
{
    try {
        return vud::CExprEval::eval(text).toBool();
    } catch (const vud::CExprEval::NumberFormatException&) {
        return fallback;
    }
}

// Whole results come out as integers and others with up to six significant digits: "1/4" gives
// "0.25".
QString Expr_EvalString(const QString& text, const QString& fallback)
{
    try {
        return vud::CExprEval::eval(text).toString();
    } catch (const vud::CExprEval::NumberFormatException&) {
        return fallback;
    }
}

// A fraction is cut off, not rounded: "7/2" gives 3.
int Expr_EvalInt(const QString& text, int fallback)
{
    try {
        return vud::CExprEval::eval(text).toInt();
    } catch (const vud::CExprEval::NumberFormatException&) {
        return fallback;
    }
}

} // namespace ostrivane
