// The expression evaluator of the style engine: results, types, casts, errors and the defined
// results of out-of-range integers (run under -fsanitize=undefined to see no report).

#include "TestRun.h"
#include "core/utils/ExprEval.h"

#include <QTest>

#include <climits>
#include <cmath>

using vud::CExprEval;
using Value = CExprEval::Value;

namespace {

// Builds an operand for apply(). The flag defaults to integer, so a fractional v is truncated
// unless true is passed; kind keeps its default, which apply() accepts as a number.
Value number(double v, bool isDouble = false)
{
    Value r;
    r.value = v;
    r.isDouble = isDouble;
    return r;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row.
// The tables feed expression text to eval() or raw doubles to apply(), so operand values the
// parser cannot deliver are covered too. No state is kept between the slots.
class TestExpression : public QObject {
    Q_OBJECT

private slots:
    // Rows are read back by results(), so column names and types must match its QFETCH lines. An
    // empty expected text means that evaluation must throw.
    void results_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("isDouble");
        // arithmetic and division
        QTest::newRow("7/2") << "7/2"
                             << "3.5" << true;
        QTest::newRow("6/3") << "6/3"
                             << "2" << false;
        // Division by zero gives an integer 0, not an infinity; the remainder row below follows
        // the same rule.
        QTest::newRow("5/0") << "5/0"
                             << "0" << false;
        QTest::newRow("5%0") << "5%0"
                             << "0" << false;
        QTest::newRow("7%3") << "7%3"
                             << "1" << false;
        // The remainder takes the sign of the dividend: -7 is -2*3 - 1, hence -1.
        QTest::newRow("-7%3") << "-7%3"
                              << "-1" << false;
        QTest::newRow("2*3/4") << "2*3/4"
                               << "1.5" << true;
        // Grouping from the right would give 10-(2-3) = 11.
        QTest::newRow("10-2-3") << "10-2-3"
                                << "5" << false;
        // levels, left to right within a level
        QTest::newRow("2+3*4") << "2+3*4"
                               << "14" << false;
        QTest::newRow("1+2<4") << "1+2<4"
                               << "1" << false;
        QTest::newRow("1<2&&0") << "1<2&&0"
                                << "0" << false;
        // The shift binds tighter than the bitwise or: 8>>1 is 4, and 4|1 is 5. The other order
        // would give 8>>1 = 4.
        QTest::newRow("8>>1|1") << "8>>1|1"
                                << "5" << false;
        QTest::newRow("1+2*3<<1") << "1+2*3<<1"
                                  << "14" << false;
        // && and || share one level here, unlike in C++: (1||0)&&0 is 0, where C++ would group it
        // as 1||(0&&0) and give 1.
        QTest::newRow("1||0&&0") << "1||0&&0"
                                 << "0" << false;
        QTest::newRow("comparisons") << "(5>=5)+(4<=3)+(1==1)+(1!=1)"
                                     << "2" << false;
        // Equal operands tell each comparison from its strict or non-strict neighbour.
        QTest::newRow("3<=3") << "3<=3"
                              << "1" << false;
        QTest::newRow("3<3") << "3<3"
                             << "0" << false;
        QTest::newRow("3>=3") << "3>=3"
                              << "1" << false;
        QTest::newRow("3>3") << "3>3"
                             << "0" << false;
        QTest::newRow("2.5<=2.5") << "2.5<=2.5"
                                  << "1" << false;
        // 3^5 is 6 and 6&3 is 2, so the sum is 6*10+2.
        QTest::newRow("bitwise") << "(3^5)*10+(6&3)"
                                 << "62" << false;
        // Logic operators test a double for non-zero without truncating it, whereas toBool() on
        // 0.5 is false (see conversions()).
        QTest::newRow("logic on doubles") << "0.5&&1"
                                          << "1" << false;
        // signs
        QTest::newRow("-5+2") << "-5+2"
                              << "-3" << false;
        QTest::newRow("+5") << "+5"
                            << "5" << false;
        QTest::newRow("int min") << "-2147483647-1"
                                 << "-2147483648" << false;
        // groups and casts
        QTest::newRow("(int)(7/2)") << "(int)(7/2)"
                                    << "3" << false;
        // The cast sets the double flag even though the value is whole and prints without a
        // decimal point.
        QTest::newRow("(float)(3)") << "(float)(3)"
                                    << "3" << true;
        QTest::newRow("(double)(7)") << "(double)(7)"
                                     << "7" << true;
        // Narrow casts wrap by the width of the type: 300-256 = 44, and in the rows below 200-256
        // = -56, 70000-65536 = 4464 and -1+65536 = 65535.
        QTest::newRow("(uchar)(300)") << "(uchar)(300)"
                                      << "44" << false;
        QTest::newRow("(char)(200)") << "(char)(200)"
                                     << "-56" << false;
        QTest::newRow("(short)(70000)") << "(short)(70000)"
                                        << "4464" << false;
        QTest::newRow("(ushort)(0-1)") << "(ushort)(0-1)"
                                       << "65535" << false;
        QTest::newRow("(long)(9.9)") << "(long)(9.9)"
                                     << "9" << false;
        // The result of a group goes back into the expression as text, so two adjacent groups join
        // their digits into one number.
        QTest::newRow("(2)(3)") << "(2)(3)"
                                << "23" << false;
        QTest::newRow("later cast replaces pending") << "(int)(float)(3)"
                                                     << "3" << true;
        // The cast skips the plain 1 and applies to the group: 1 + int(3.5) = 4. Without it the
        // result would be 4.5.
        QTest::newRow("cast waits for next group") << "(int)1+(7/2)"
                                                   << "4" << false;
        QTest::newRow("cast on plain text has no effect") << "(int)2"
                                                          << "2" << false;
        // The group becomes the text 0.333333, and three times that is 0.999999; the lost digits
        // do not come back.
        QTest::newRow("6-digit text of a group") << "(1/3)*3"
                                                 << "0.999999" << true;
        QTest::newRow("nested groups") << "((1+2)*(3+4))"
                                       << "21" << false;
        QTest::newRow("0.5 is a double") << "0.5"
                                         << "0.5" << true;
        // A whole value within the int range counts as an integer even when written with a point
        // or an exponent.
        QTest::newRow("2.0 is an integer") << "2.0"
                                           << "2" << false;
        QTest::newRow("exponent") << "1.5e3"
                                  << "1500" << false;
        // numbers
        QTest::newRow("0x10+1") << "0x10+1"
                                << "17" << false;
        // Hex literals stop at INT_MAX instead of wrapping to -1. Eight digits are accepted;
        // errors_data() shows that nine are refused.
        QTest::newRow("hex saturates") << "0xFFFFFFFF"
                                       << "2147483647" << false;
        // Letters after the prefix give 0, while a bare 0x is an error.
        QTest::newRow("hex without digits") << "0xZZ"
                                            << "0" << false;
        // Letters after the digits are ignored, and a word without digits, as in the next row,
        // counts as 0.
        QTest::newRow("12abc+1") << "12abc+1"
                                 << "13" << false;
        QTest::newRow("width+1") << "width+1"
                                 << "1" << false;
        QTest::newRow("integer literal saturates") << "3000000000"
                                                   << "2147483647" << false;
        // With a decimal point the literal keeps its value as a double, unlike the saturating row
        // above; the text shows six significant digits.
        QTest::newRow("large double") << "3000000000.0"
                                      << "3e+09" << true;
        QTest::newRow("empty") << ""
                               << "0" << false;
        QTest::newRow("()") << "()"
                            << "0" << false;
        QTest::newRow("*3") << "*3"
                            << "0" << false;
        QTest::newRow("blanks dropped") << " 1 +\t2\r\n* 3 "
                                        << "7" << false;
        // out of the 32-bit range: defined results, no undefined behaviour
        QTest::newRow("(int)(2147483647*2)") << "(int)(2147483647*2)"
                                             << "-2147483648" << false;
        QTest::newRow("2147483647*2|0") << "2147483647*2|0"
                                        << "-2147483648" << false;
        // With no integer conversion the product stays a double and keeps its magnitude.
        QTest::newRow("2147483647*2") << "2147483647*2"
                                      << "4.29497e+09" << true;
        // Only the low five bits of the count are used: 33 & 31 is 1, so the result is 2.
        QTest::newRow("1<<33") << "1<<33"
                               << "2" << false;
        QTest::newRow("1<<31") << "1<<31"
                               << "-2147483648" << false;
        QTest::newRow("-1<<1") << "-1<<1"
                               << "-2" << false;
        QTest::newRow("-8>>1") << "-8>>1"
                               << "-4" << false;
        // The empty text expects a throw, as the group turns the input into 1<<-1. A count of -1
        // is therefore tested through apply(), in operatorsOnExtremeOperands_data().
        QTest::newRow("shift by -1 is 31") << "1<<(0-1)"
                                           << "" << false; // "<<-1": two operators
        QTest::newRow("infinity as integer") << "1.0e308*10|0"
                                             << "-2147483648" << false;
        QTest::newRow("infinity") << "1.0e308*10"
                                  << "inf" << true;
        // Infinity minus infinity is NaN, which converts to INT_MIN; shifting that right by one
        // gives -1073741824.
        QTest::newRow("nan shifted") << "1.0e308*10-1.0e308*10>>1"
                                     << "-1073741824" << false;
        // The expected value depends on % being applied after the subtraction: NaN becomes
        // INT_MIN, and INT_MIN % 3 is -2. Taking % first would leave an infinity.
        QTest::newRow("nan % 3") << "1.0e308*10-1.0e308*10%3"
                                 << "-2" << false;
        // 4294967295, the unsigned form of -1, is outside the signed 32-bit range and so ends as
        // INT_MIN.
        QTest::newRow("(uint)(0-1)") << "(uint)(0-1)"
                                     << "-2147483648" << false;
        // Both literals saturate to 2147483647 before the multiplication, so the result is the
        // square of INT_MAX.
        QTest::newRow("big product") << "99999999999*99999999999"
                                     << "4.61169e+18" << true;
    }
    void results()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, isDouble);
        if (expected.isEmpty()) {
            QVERIFY_EXCEPTION_THROWN(CExprEval::eval(text), CExprEval::NumberFormatException);
            return;
        }
        const Value v = CExprEval::eval(text);
        QCOMPARE(v.toString(), expected);
        QCOMPARE(v.isDouble, isDouble);
        // The same text must give the same result through the const char* overload. The named
        // array keeps the bytes alive while eval() reads them.
        const QByteArray bytes = text.toLatin1();
        QCOMPARE(CExprEval::eval(bytes.constData()).toString(), expected);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("3*-2") << "3*-2";
        // The group is replaced by its text, which leaves 3*-2, the same two adjacent operators as
        // in the row above.
        QTest::newRow("3*(-2)") << "3*(-2)";
        QTest::newRow("0x alone") << "0x";
        QTest::newRow("0x and nine digits") << "0x123456789";
        QTest::newRow("lone operator") << "*";
        QTest::newRow("lone sign") << "-";
        QTest::newRow("ends with operator") << "1+";
        QTest::newRow("missing )") << "(1+2";
        QTest::newRow("surplus )") << "1+2)";
        QTest::newRow("lone =") << "1=2";
        QTest::newRow("lone !") << "!1";
        QTest::newRow("other character") << "1$2";
        QTest::newRow("underscore") << "a_b";
        QTest::newRow("latin-1 letter") << QString("1+") + QChar(0xe9);
        // Cutting this character to its low byte would give 0, so it has to be refused as a whole
        // character.
        QTest::newRow("outside latin-1") << QString("1+") + QChar(0x4e00);
        QTest::newRow("two signs") << "--5";
    }
    // eval() throws on these texts, while the Expr_ wrappers catch the failure and return the
    // caller's fallback.
    void errors()
    {
        QFETCH(QString, text);
        QVERIFY_EXCEPTION_THROWN(CExprEval::eval(text), CExprEval::NumberFormatException);
        QCOMPARE(ostrivane::Expr_EvalString(text, "fallback"), QString("fallback"));
        QCOMPARE(ostrivane::Expr_EvalBool(text, true), true);
        QCOMPARE(ostrivane::Expr_EvalInt(text, -9), -9);
    }

    void groupLength()
    {
        // At most 10,000 characters inside one group.
        const QString ok = "(1+" + QString(9998, '0') + ")";
        QCOMPARE(CExprEval::eval(ok).toString(), QString("1"));
        const QString tooLong = "(1+" + QString(9999, '0') + ")";
        QVERIFY_EXCEPTION_THROWN(CExprEval::eval(tooLong), CExprEval::NumberFormatException);
        // Nesting is bounded by the same limit, so deep input cannot exhaust the stack.
        const QString deepest = QString(5001, '(') + QString(5001, ')');
        QCOMPARE(CExprEval::eval(deepest).toString(), QString("0"));
        const QString tooDeep = QString(200000, '(') + "1" + QString(200000, ')');
        QVERIFY_EXCEPTION_THROWN(CExprEval::eval(tooDeep), CExprEval::NumberFormatException);
    }

    void nullAndEmptyByteStrings()
    {
        // The cast selects the byte-string overload; a null pointer evaluates like an empty text.
        QCOMPARE(CExprEval::eval(static_cast<const char*>(nullptr)).toString(), QString("0"));
        QCOMPARE(CExprEval::eval("").toString(), QString("0"));
        QCOMPARE(CExprEval::eval(" \t\r\n").toString(), QString("0"));
    }

    // Operands go straight to apply(), so negative counts, NaN and infinities arrive without
    // passing through text.
    void operatorsOnExtremeOperands_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<int>("op");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("expected");
        const double intMin = double(INT_MIN);
        // In C++ this remainder overflows and is undefined, so 0 has to come from a defined path.
        QTest::newRow("INT_MIN % -1") << intMin << int(CExprEval::Mod) << -1.0 << 0.0;
        QTest::newRow("INT_MIN % 1") << intMin << int(CExprEval::Mod) << 1.0 << 0.0;
        QTest::newRow("5 % -3") << 5.0 << int(CExprEval::Mod) << -3.0 << 2.0;
        // Division works on doubles, so the quotient may be one above INT_MAX. Subtraction below
        // INT_MIN, further down, does not wrap either.
        QTest::newRow("INT_MIN / -1") << intMin << int(CExprEval::Div) << -1.0 << 2147483648.0;
        QTest::newRow("INT_MIN << 1") << intMin << int(CExprEval::Shl) << 1.0 << 0.0;
        // -1 & 31 is 31, which moves the bit into the sign position. In the next row 40 & 31 is 8,
        // and an arithmetic shift of -1 stays -1.
        QTest::newRow("1 << -1") << 1.0 << int(CExprEval::Shl) << -1.0 << intMin;
        QTest::newRow("-1 >> 40") << -1.0 << int(CExprEval::Shr) << 40.0 << -1.0;
        QTest::newRow("3e9 | 0") << 3e9 << int(CExprEval::BitOr) << 0.0 << intMin;
        QTest::newRow("-3e9 ^ 0") << -3e9 << int(CExprEval::BitXor) << 0.0 << intMin;
        QTest::newRow("INT_MIN - 1") << intMin << int(CExprEval::Sub) << 1.0 << -2147483649.0;
        QTest::newRow("nan & -1") << std::nan("") << int(CExprEval::BitAnd) << -1.0 << intMin;
        QTest::newRow("inf % 2") << HUGE_VAL << int(CExprEval::Mod) << 2.0 << 0.0;
    }
    void operatorsOnExtremeOperands()
    {
        QFETCH(double, a);
        QFETCH(int, op);
        QFETCH(double, b);
        QFETCH(double, expected);
        const Value r = CExprEval::apply(CExprEval::Value::number(a), op, CExprEval::Value::number(b));
        QCOMPARE(r.value, expected);
    }

    void integerOperandsAreTruncatedFirst()
    {
        // An operand flagged integer takes part as its truncated value, a double one as it is.
        QCOMPARE(CExprEval::apply(number(2.7, false), CExprEval::Mul, number(2)).value, 4.0);
        QCOMPARE(CExprEval::apply(number(2.7, true), CExprEval::Mul, number(2)).value, 5.4);
        QVERIFY_EXCEPTION_THROWN(CExprEval::apply(number(1), 99, number(2)), CExprEval::NumberFormatException);
        // A Value whose kind is an operator is refused as an operand, even when the operation
        // itself is valid.
        Value op;
        op.kind = CExprEval::Add;
        QVERIFY_EXCEPTION_THROWN(CExprEval::apply(op, CExprEval::Add, number(2)), CExprEval::NumberFormatException);
    }

    void conversions()
    {
        QCOMPARE(CExprEval::toInt32(std::nan("")), INT_MIN);
        QCOMPARE(CExprEval::toInt32(HUGE_VAL), INT_MIN);
        QCOMPARE(CExprEval::toInt32(-HUGE_VAL), INT_MIN);
        QCOMPARE(CExprEval::toInt32(2147483648.0), INT_MIN);
        // The fraction is dropped before the range matters, so this still fits, while 2147483648.0
        // above does not.
        QCOMPARE(CExprEval::toInt32(2147483647.9), INT_MAX);
        QCOMPARE(CExprEval::toInt32(-2147483648.9), INT_MIN);
        QCOMPARE(CExprEval::toInt32(-2147483649.0), INT_MIN);
        QCOMPARE(CExprEval::toInt32(-7.9), -7);

        // Truth is taken from the truncated value: 0.5 becomes 0 and 1.5 becomes 1.
        QVERIFY(!CExprEval::eval("0.5").toBool());
        QVERIFY(CExprEval::eval("1.5").toBool());
        QCOMPARE(CExprEval::eval("7/2").toInt(), 3);
        QCOMPARE(CExprEval::eval("7/2").toFloat(), 3.5f);
        // 1.0e300 fits a double but not a float, so the narrowing gives infinity.
        QVERIFY(std::isinf(CExprEval::eval("1.0e300*1").toFloat()));
        QCOMPARE(CExprEval::eval("7/2").toDebugString(), QString("0,true,3.5"));
        QCOMPARE(CExprEval::eval("*3").toDebugString(), QString("3,false,0"));
    }

    void wrappers()
    {
        // Each fallback in this test differs from the expected result, so a wrapper that wrongly
        // fell back would be noticed.
        QCOMPARE(ostrivane::Expr_EvalBool("1920 > 1600", false), true);
        QCOMPARE(ostrivane::Expr_EvalBool("0.5", true), false);
        QCOMPARE(ostrivane::Expr_EvalString("10/4", "x"), QString("2.5"));
        QCOMPARE(ostrivane::Expr_EvalInt("10/4", -1), 2);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it.
QUORIX_TEST_APPLESS_MAIN(TestExpression)
#include "tst_expression.moc"
