#pragma once

#include <QString>
#include <QStringList>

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
    bool version = false;

    static QString usage();
};

// `arguments` starts with the program's name. False with a message for an
// unknown option or a bad value.
bool parseHostOptions(const QStringList& arguments, HostOptions& options, QString& error);
