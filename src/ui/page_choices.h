#pragma once
// The texts of the simulation page's selectors: the simulation modes and the
// operation modes, as the page offers them and its behaviours tell them apart.

#include <QString>

#include "runs/run_settings.h"

namespace corvane::ui {

inline const QString kLabChoice = QString::fromLatin1(kLabSimulation.data(), kLabSimulation.size());
inline const QString kDesignChoice = QString::fromLatin1(kDesignSimulation.data(), kDesignSimulation.size());

inline const QString kStartupChoice = QStringLiteral("Startup");
inline const QString kTransientChoice = QStringLiteral("Transient");
inline const QString kTransientFromDefaultChoice = QStringLiteral("Transient from Default");

}  // namespace corvane::ui
