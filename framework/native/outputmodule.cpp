#include "framework/native/outputmodule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "framework/core/lang.h"
#include "framework/core/msgbox.h"
#include "framework/core/resources.h"

namespace {
// Where the module is: in the build's own folder while a program runs from the build, else in
// the program's private library folder beside the folder of the installed program
// (<prefix>/bin/tavrel and <prefix>/lib/<architecture>/tavrel/).
std::string ModulePath()
{
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string exe = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
    const std::string build = TAVREL_BUILD_DIR "/";
    if (exe.compare(0, build.size(), build) == 0)
        return TAVREL_BUILD_MODULE;
    const std::size_t slash = exe.rfind('/');
    const std::string bin = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    return bin + "/../" TAVREL_MODULE_DIR "/libtavrel-output.so";
}

const AfxOutputModule* Load()
{
    const std::string path = ModulePath();
    // Bound at once: a function of the framework that the program does not give is said in the
    // box now rather than ending the program at its first call (both programs give every one,
    // which a test holds them to).
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* why = nullptr;
    const AfxOutputModule* module = nullptr;
    if (handle == nullptr) {
        why = ::dlerror();
    } else {
        using Entry = const AfxOutputModule* (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(handle, "TavrelOutputModule"));
        module = entry != nullptr ? entry() : nullptr;
        if (module == nullptr || module->nVersion != kAfxOutputModuleVersion) {
            why = AfxTr("このプログラムの版のモジュールではありません。");
            module = nullptr;
        }
    }
    if (module == nullptr) {
        if (handle != nullptr)
            ::dlclose(handle);
        AfxMessageBox(AfxFormatText("印刷と SVG 画像の出力に使うモジュール %1 を読み込めませんでした。"
                                    "印刷、印刷プレビュー、SVG 画像の保存はできません。\n%2",
                                    path.c_str(), why != nullptr ? why : ""),
                      MB_ICONWARNING);
    }
    return module;
}
} // namespace

namespace {
const AfxOutputModule* g_pModule = nullptr;
}

const AfxOutputModule* afx::OutputModule()
{
    // Loaded once; a module that could not be loaded is tried again, and said again, at the
    // next print or picture asked for.
    if (g_pModule == nullptr)
        g_pModule = Load();
    return g_pModule;
}

const AfxOutputModule* afx::LoadedOutputModule() { return g_pModule; }
