#include "PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include <stdexcept>

namespace {

template <class Fn>
Fn entry(void* handle, const char* name)
{
    void* symbol = dlsym(handle, name);
    if (!symbol)
        throw std::runtime_error(std::string("a biblioteca não exporta ") + name);
    return reinterpret_cast<Fn>(symbol);
}

} // namespace

PluginLoader::PluginLoader(const QString& path)
{
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("não foi possível carregar a biblioteca: ") + dlerror());
    try {
        entries_.dbSync = entry<DBSyncFn>(handle_, "DBSync");
        entries_.report = entry<Ex_F_RTituloPagarGeralFn>(handle_, "Ex_F_RTituloPagarGeral");
        entries_.libExit = entry<LibExitFn>(handle_, "LibExit");
    } catch (...) {
        unload();
        throw;
    }
}

PluginLoader::~PluginLoader()
{
    unload();
}

void PluginLoader::unload()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
    entries_ = PluginEntries{};
}

QString defaultPluginPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("R52304_KX81207.so"));
    if (QFileInfo::exists(beside))
        return beside;
    return QStringLiteral(VELTA_BUILD_PLUGIN);
}
