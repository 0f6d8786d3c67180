#pragma once

// The text encodings the program names, in this order (one copy per including source).

#include "PairConstants.h"

#include <string>

static const std::string s_encodingNames[18] = {
    "windows-874",  "windows-932",  "windows-936",  "windows-949",  "Big5",          "UTF-16LE",
    "UTF-16BE",     "windows-1250", "windows-1252", "windows-1253", "windows-1254",  "windows-1255",
    "windows-1256", "macintosh",    "EUC-KR",       "EUC-JP",       "windows-54936", "UTF-8",
};
