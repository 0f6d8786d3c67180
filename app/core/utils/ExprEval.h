#pragma once

// A small C-like expression language over 32-bit integers and doubles, used by the style engine
// for screen-block conditions and calc() values.
//
// Operators (level 1 binds tightest, left to right within a level): "*" "/" (1); "+" "-" "%"
// "<<" ">>" "<" "<=" ">" ">=" "|" "&" "==" "!=" "^" (2); "||" "&&" (3). "/" and "%" by 0 give 0.
// A parenthesised group is evaluated first and its 6-digit text form put in its place (a text
// that is nothing but one group keeps that group's value); a group holding only a type name
// ("int", "uchar", "float" ...) casts the next group.
// Values outside the 32-bit range (and NaN or infinity) taken as integers become INT_MIN, shift
// counts are taken modulo 32 and INT_MIN % -1 is 0, so every input has a defined result.

#include <QException>
#include <QString>

namespace vud {

class CExprEval {
public:
    class NumberFormatException : public QException {
    public:
        void raise() const override { throw *this; }
        NumberFormatException* clone() const override { return new NumberFormatException(*this); }
    };

    // Operator codes; 0 is a number.
    enum Kind {
        Number = 0,
        Add = 1,
        Sub = 2,
        Mul = 3,
        Div = 4,
        Mod = 5,
        Shl = 6,
        Shr = 7,
        Less = 8,
        LessEqual = 9,
        Greater = 10,
        GreaterEqual = 11,
        BitOr = 12,
        BitAnd = 13,
        LogicOr = 14,
        LogicAnd = 15,
        Equal = 16,
        NotEqual = 17,
        BitXor = 18
    };

    struct Value {
        double value = 0;
        bool isDouble = false;
        int kind = Number;

        static Value number(double v); // flag set by the integrality rule

        bool toBool() const;
        int toInt() const;
        float toFloat() const;
        QString toString() const;
        QString toDebugString() const;
    };

    // Throws NumberFormatException on any syntax or number error; an empty text gives 0.
    static Value eval(const QString& text);
    static Value eval(const char* text);

    // One operator applied to two numbers, as the evaluator does it.
    static Value apply(const Value& a, int op, const Value& b);
    // The 32-bit integer a double stands for: truncated, INT_MIN when out of range or NaN.
    static int toInt32(double v);

    static void debugTokens(const QList<Value>& tokens);

private:
    static Value evalLatin1(const QByteArray& text);
};

} // namespace vud

namespace ostrivane {

// Evaluate without throwing: the fallback on any error.
bool Expr_EvalBool(const QString& text, bool fallback);
QString Expr_EvalString(const QString& text, const QString& fallback);
int Expr_EvalInt(const QString& text, int fallback);

} // namespace ostrivane
