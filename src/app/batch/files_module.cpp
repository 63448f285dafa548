#include "batch/files_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace corvane::batch {

namespace fs = std::filesystem;

std::variant<SaveResults, std::string> load_files_module(const std::string& folder) {
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::read_symlink("/proc/self/exe", ec).parent_path() : fs::path(folder);
    if (ec) return "cannot find the program's folder: " + ec.message();
    const std::string path = (dir / kFilesModuleFile).string();
    // The module stays loaded until the program ends: the toolkit it holds
    // must not be unloaded under the objects it made.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::string(::dlerror());
    const auto entry = reinterpret_cast<FilesModuleEntry>(::dlsym(module, kFilesModuleEntry));
    if (!entry) return std::string(::dlerror());
    SaveResults save;
    entry(save);
    if (!save) return path + " gave no saver";
    return save;
}

}  // namespace corvane::batch
