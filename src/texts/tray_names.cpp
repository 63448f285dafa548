/*
 * Builds tray names, counting from 1 and marking the last as reboiler.
 */
#include "texts/tray_names.h"

namespace corvane {

std::string tray_name(int index, int count) {
    const std::string name = "Tray " + std::to_string(index + 1);
    return index + 1 == count ? name + " (Reboiler)" : name;
}

}  // namespace corvane
