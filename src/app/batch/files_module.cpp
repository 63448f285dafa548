#include "batch/files_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace corvane::batch {

namespace fs = std::filesystem;

namespace {

// The module's entry `name`, or why it could not be had; `path` is the
// module's file.
std::variant<void*, std::string> module_entry(const std::string& folder, const char* name, std::string& path) {
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::read_symlink("/proc/self/exe", ec).parent_path() : fs::path(folder);
    if (ec) return "cannot find the program's folder: " + ec.message();
    path = (dir / kFilesModuleFile).string();
    // The module stays loaded until the program ends: the toolkit it holds
    // must not be unloaded under the objects it made.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::string(::dlerror());
    void* entry = ::dlsym(module, name);
    if (!entry) return std::string(::dlerror());
    return entry;
}

// The function the module's entry `name` of type `Entry` puts into a `Saver`.
template <class Entry, class Saver>
std::variant<Saver, std::string> module_saver(const std::string& folder, const char* name) {
    std::string path;
    auto entry = module_entry(folder, name, path);
    if (auto* e = std::get_if<std::string>(&entry)) return *e;
    Saver save;
    reinterpret_cast<Entry>(std::get<void*>(entry))(save);
    if (!save) return path + " gave no saver";
    return save;
}

}  // namespace

std::variant<SaveRunFiles, std::string> load_files_module(const std::string& folder) {
    return module_saver<FilesModuleEntry, SaveRunFiles>(folder, kFilesModuleEntry);
}

std::variant<SaveStudyPlot, std::string> load_study_plot_module(const std::string& folder) {
    return module_saver<StudyPlotEntry, SaveStudyPlot>(folder, kStudyPlotEntry);
}

}  // namespace corvane::batch
