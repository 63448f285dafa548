#pragma once
// The built-in steady profiles of a 7-stage column, one per binary system,
// that "Transient from Default" (and "Transient" before any run) starts from.

#include <array>

#include "model/steady_profile.h"
#include "properties/component_data.h"

namespace corvane {

struct BuiltinProfile {
    static constexpr int Ns = 7;
    std::array<double, Ns> x;        // liquid composition, stages 1..7
    std::array<double, Ns> y;        // vapour composition, stages 1..7
    std::array<double, Ns> L;        // liquid leaving stages 1..7 (bottoms flow last), mol/s
    std::array<double, Ns> V;        // vapour leaving stages 1..7, mol/s
    double Lo;                       // reflux flow, mol/s
    double D;                        // distillate flow, mol/s
    std::array<double, Ns> P;        // pressure, mmHg
    std::array<double, Ns> T;        // temperature, degC
    std::array<double, Ns - 1> hcl;  // clear-liquid height, trays 1..6, mm
};

inline constexpr BuiltinProfile ethanol_water_profile{
    {0.58779593, 0.4892603, 0.24052763, 0.22519127, 0.19205611, 0.12814936, 0.06514184},
    {0.66240441, 0.60712355, 0.534327, 0.51692183, 0.47774486, 0.39287344, 0.22815278},
    {0.21267678, 0.21132023, 0.73390785, 0.7335375, 0.73275802, 0.7318892, 0.44899702},
    {0.28776314, 0.28703418, 0.28567763, 0.28491083, 0.28454048, 0.283761, 0.28289218},
    0.21340574,
    0.0743574,
    {760.0, 761.20946346, 762.38401397, 763.60922984, 764.8225012, 766.01503798, 767.16578858},
    {79.34880424, 80.06381715, 82.66172558, 82.89191559, 83.45342325, 84.97374524, 88.0041931},
    {7.83248347, 7.83603671, 9.10593703, 9.10825554, 9.07097077, 9.06651984},
};

inline constexpr BuiltinProfile methanol_isopropanol_profile{
    {0.529, 0.452, 0.403, 0.352, 0.3, 0.25, 0.167},
    {0.628, 0.569, 0.524, 0.462, 0.399, 0.334, 0.27},
    {0.18, 0.178, 0.419, 0.415, 0.417, 0.405, 0.078},
    {0.304, 0.301, 0.3, 0.334, 0.331, 0.329, 0.326},
    0.182,
    0.122,
    {760.0, 761.422, 762.877, 764.421, 766.263, 768.151, 770.081},
    {72.408, 73.788, 74.703, 75.655, 76.623, 77.583, 79.16},
    {7.576, 7.574, 8.757, 8.376, 8.393, 8.347},
};

// The built-in profile of a system.
inline const BuiltinProfile& builtin_profile(const BinarySystem& sys) {
    return &sys.Sys_para == &methanol_isopropanol_para ? methanol_isopropanol_profile : ethanol_water_profile;
}

// The 5Ns+2 steady-profile vector of a built-in profile.
inline SteadyProfile builtin_steady_profile(const BuiltinProfile& b) {
    SteadyProfile s;
    s.Ns = BuiltinProfile::Ns;
    s.values.reserve(SteadyProfile::builtin_size(s.Ns));
    s.values.insert(s.values.end(), b.x.begin(), b.x.end());
    s.values.insert(s.values.end(), b.y.begin(), b.y.end());
    s.values.insert(s.values.end(), b.L.begin(), b.L.end());
    s.values.insert(s.values.end(), b.V.begin(), b.V.end());
    s.values.push_back(b.Lo);
    s.values.push_back(b.D);
    s.values.insert(s.values.end(), b.T.begin(), b.T.end());
    return s;
}

}  // namespace corvane
