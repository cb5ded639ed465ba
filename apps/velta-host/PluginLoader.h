#pragma once

#include "host/R52304_KX81207.h"

#include <QString>

// The three entry points of a loaded plug-in.
struct PluginEntries {
    DBSyncFn dbSync = nullptr;
    Ex_F_RTituloPagarGeralFn report = nullptr;
    LibExitFn libExit = nullptr;
};

// Loads the plug-in at run time (its load step runs) and unloads it (its
// unload step runs) on unload() or destruction. Throws std::runtime_error
// when the file cannot be loaded or lacks an entry point.
class PluginLoader {
public:
    explicit PluginLoader(const QString& path);
    ~PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    const PluginEntries& entries() const { return entries_; }
    void unload();

private:
    void* handle_ = nullptr;
    PluginEntries entries_;
};

// The plug-in beside the executable, else the one of the build tree.
QString defaultPluginPath();
