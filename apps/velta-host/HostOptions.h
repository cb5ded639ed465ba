#pragma once

#include <QString>

// The command line of velta-host.
struct HostOptions {
    QString databaseDir;   // --db DIR
    QString libraryPath;   // --library FILE
    QString screenshot;    // --screenshot FILE.png
    bool modeless = false; // --modeless
    int language = 1;      // --language 1|2|3
    int company = 1;       // --company N
    int titles = 1000;     // --titles N, for a database made on first use
    bool help = false;

    static const char* usage();
};

// False with a message for an unknown option or a bad value.
bool parseHostOptions(int argc, char** argv, HostOptions& options, QString& error);
