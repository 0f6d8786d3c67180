#pragma once

// The layer's log: one file <logPath>/quorix.log, mirrored to qDebug. Thread-safe.
class Logger {
public:
    enum Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

    // printf-style; `category` names the area ("Quorix" for the program).
    static void write(int level, const char* category, const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;

    // Folder of the log file; until set, messages go to qDebug only. The directory manager sets it.
    static void setLogFolder(const char* utf8Folder);
    static void setMinimumLevel(int level);
};
