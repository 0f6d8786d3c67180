#pragma once

// Two small text tools: a one-operator calculator and the reversible scrambling of a text.

#include <QString>
#include <QtGlobal>

namespace ostrivane {

// One binary operator over two numbers ("3*4", " 7 | 8"); 0 when the text holds none.
double Calc_Simple(const wchar_t* text);

// Reversible obfuscation of a text as hexadecimal (not protection: never for passwords or
// tokens). The key comes from app.ini [Security] ScrambleKey.
QString Text_Scramble(const QString& text);
QString Text_Unscramble(const QString& hex);
QString Text_Scramble(const QString& text, quint32 key);
QString Text_Unscramble(const QString& hex, quint32 key);

} // namespace ostrivane
