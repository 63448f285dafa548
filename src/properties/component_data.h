#pragma once
// Correlation parameters of the four pure components and of the two binary
// systems the simulator offers, and the one mapping from a system name to its
// components. Component 1 of a system is always its more volatile component.

#include <array>
#include <string_view>

namespace corvane {

// Correlation parameters of one pure component (T in kelvin unless noted).
struct ComponentData {
    std::array<double, 4> rouL;    // density: 1000*A / B^((1 - T/C)^n), kg/m3
    double MW;                     // molar mass, g/mol
    std::array<double, 5> CpL;     // liquid heat capacity polynomial, J/(mol K)
    std::array<double, 7> CpV;     // vapour heat capacity polynomial, J/(mol K)
    std::array<double, 3> lamda;   // heat of vaporization A*(1 - T/B)^n, kJ/mol
    std::array<double, 3> Pvap;    // Antoine 10^(A - B/(t + C)), t in degC, mmHg
    std::array<double, 4> visL;    // 10^(A + B/T + C T + D T^2), cP
    std::array<double, 4> visG;    // (A + B T + C T^2 + D T^3)/10000, cP
    std::array<double, 3> SurTen;  // A*(1 - T/B)^n, dyn/cm
};

// Parameters of one binary system.
struct SystemData {
    std::array<double, 2> Wilson;  // Lambda12, Lambda21
    std::string_view MVC;          // short label of the more volatile component
    double xBo;                    // a bottoms mole fraction stored with the system
};

inline constexpr ComponentData ethanol_para{
    {0.276, 0.276682673878301, 516.25, 0.2367},
    46,
    {238.308038502899, -2.38064232646184, 0.0133170564597485, -3.19962372614431e-05, 3.15051120535816e-08},
    {53.777048429513, -0.207301605099529, 0.00142227077769417, -2.62982313956358e-06, 2.39648619777309e-09,
     -1.08912257461417e-12, 1.9639329537972e-16},
    {60.80360007232, 516.25, 0.38},
    {8.13483752001364, 1662.48418828713, 238.131130005114},
    {-3.19704296163865, 740.842587280764, 0.00462910023228339, -7.17154963859033e-06},
    {1.80855488628391, 0.30503751253849, -3.98371767057429e-05, -2.57879071903066e-09},
    {43.8068967433211, 516.25, 0.8},
};

inline constexpr ComponentData water_para{
    {0.325, 0.27, 647.13, 0.23},
    18,
    {-22.4170167713592, 0.876972155520207, -0.00257039287293562, 2.48383325796128e-06, 0},
    {33.1743818702509, -0.00324633355028777, 1.74365275243944e-05, -5.97957584435752e-09, 0, 0, 0},
    {54, 647.13, 0.34},
    {8.05572952535223, 1723.64251152938, 233.076427486302},
    {-11.6224767105396, 1948.96319239153, 0.0216414289178841, -1.59901179038427e-05},
    {22.8211228871081, 0.17386812650393, 0.000324647760278453, -1.43337009669491e-07},
    {134.833602882584, 647.13, 1},
};

inline constexpr ComponentData methanol_para{
    {0.26785, 0.26475, 508.31, 0.243},
    32.04,
    {40.152, 0.31046, -0.0010291, 1.4598e-06, 0},
    {52.3587879977561, -0.20230896969683, 0.000942060372552304, -1.53537116213389e-06, 1.29220098801123e-09,
     -5.55676000464971e-13, 9.62759837349274e-17},
    {52.7227, 512.58, 0.377},
    {7.87863, 1473.11, 230.0},
    {-5.09784545205327, 825.291050196868, 0.0106572138535414, -1.25769422582265e-05},
    {-13.6114905125129, 0.385116094281068, -5.495563140641e-05, -4.19697236214542e-09},
    {44.3562723109448, 512.58, 0.8},
};

inline constexpr ComponentData isopropanol_para{
    {0.27197, 0.27192, 512.58, 0.2331},
    60.1,
    {72.525, 0.79553, -0.002633, 3.6498e-06, 0},
    {48.7560897957478, -0.0960832223874791, 0.00142277965769277, -2.85799487787927e-06, 2.68889289477077e-09,
     -1.24099316759054e-12, 2.25612625596253e-16},
    {58.9824, 508.31, 0.326},
    {6.6604, 813.055, 132.93},
    {-7.46805518736289, 1546.37084290551, 0.0121313076217598, -1.15802331708398e-05},
    {-10.1700701177911, 0.303446670903065, -3.77610517668669e-05, -5.74274901840653e-09},
    {42.4112326234903, 508.31, 0.8},
};

inline constexpr SystemData ethanol_water_para{{0.1388, 0.9296}, "EtOH", 0.0111};
inline constexpr SystemData methanol_isopropanol_para{{1.689, 0.5445}, "MeOH", 0.2511};

inline constexpr std::string_view kEthanolWaterSystem = "Ethanol-Water System";
inline constexpr std::string_view kMethanolIsopropanolSystem = "Methanol-Isopropanol System";

// A binary system bound once: the components and record a run works with.
// Everything that needs component data takes one of these explicitly, so two
// systems can never mix inside one run.
struct BinarySystem {
    std::string_view name;
    std::string_view key;             // "ethanol-water": the system's id in run keys, links and files
    const ComponentData& Comp1_para;  // more volatile component
    const ComponentData& Comp2_para;  // less volatile component
    const SystemData& Sys_para;
};

inline constexpr BinarySystem ethanol_water_system{kEthanolWaterSystem, "ethanol-water", ethanol_para, water_para,
                                                   ethanol_water_para};
inline constexpr BinarySystem methanol_isopropanol_system{kMethanolIsopropanolSystem, "methanol-isopropanol",
                                                          methanol_para, isopropanol_para, methanol_isopropanol_para};

// Every system, in the order the system selector offers them.
inline constexpr std::array<const BinarySystem*, 2> kSystems{&ethanol_water_system, &methanol_isopropanol_system};

// The two system names in the order the system selector offers them.
inline constexpr std::array<std::string_view, 2> kSystemNames{kEthanolWaterSystem, kMethanolIsopropanolSystem};

// The system of a selector text, or nullptr for an unknown name.
const BinarySystem* find_system(std::string_view name) noexcept;

// The system of a key ("ethanol-water") or a selector text, or nullptr for
// any other text.
const BinarySystem* find_system_keyed(std::string_view key_or_name) noexcept;

// The system of a selector text; throws std::invalid_argument for an unknown name.
const BinarySystem& system_by_name(std::string_view name);

}  // namespace corvane
