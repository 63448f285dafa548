#include "batch/run_summaries.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace corvane::batch {

namespace {

std::string json_number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace

std::string run_summary_json(const RunReport& r) {
    std::ostringstream o;
    const ResultSeries& s = r.series;
    const std::size_t last = s.size() - 1;
    o << "{\"run\": " << r.run_number << ", \"system\": " << json_string(r.settings.system)
      << ", \"mode\": " << json_string(std::string(to_string(r.settings.mode)))
      << ", \"sim_mode\": " << json_string(r.settings.Sim_Mode) << ", \"stages\": " << r.settings.Ns
      << ", \"t_last\": " << json_number(r.last_time()) << ", \"xD\": " << json_number(r.mt.xD)
      << ", \"D\": " << json_number(s.D_val[last]) << ", \"xB\": " << json_number(r.mt.xB)
      << ", \"B\": " << json_number(s.B_val[last]) << ", \"TFs\": " << json_number(r.TFs)
      << ", \"q\": " << json_number(r.mt.q) << ", \"xint\": [" << json_number(r.mt.xint[0]) << ", "
      << json_number(r.mt.xint[1]) << "], \"warning\": " << json_string(r.Warning_cond);
    if (r.intervention) {
        o << ", \"warning_2\": " << json_string(r.intervention->Warning_cond_2)
          << ", \"t_intervention\": " << json_number(r.intervention->settings.t_I)
          << ", \"t_intervention_actual\": " << json_number(r.intervention->t2);
    }
    o << ", \"runtime_s\": " << json_number(r.time_int) << ", \"rhs_evaluations\": " << r.rhs_evaluations
      << ", \"stop_reason\": " << json_string(to_string(r.stop_reason)) << ",\n   \"trays\": [";
    for (int n = 0; n < s.Ns; ++n) {
        o << (n ? ", " : "") << "{\"stage\": " << n + 1 << ", \"x\": " << json_number(s.x_val[last][n])
          << ", \"y\": " << json_number(s.y_val[last][n]) << ", \"T\": " << json_number(s.T_val[last][n])
          << ", \"P\": " << json_number(s.P_val[last][n]) << ", \"L\": " << json_number(s.L_val[last][n])
          << ", \"V\": " << json_number(s.V_val[last][n]) << ", \"EmV\": " << json_number(s.EmV_val[last][n])
          << "}";
    }
    o << "],\n   \"hydraulics\": [";
    for (int n = 0; n < s.Ns - 1; ++n) {
        o << (n ? ", " : "") << "{\"tray\": " << n + 1 << ", \"M\": " << json_number(s.M_val_org[last][n])
          << ", \"hcl\": " << json_number(s.hcl_val[last][n]) << ", \"hFe\": " << json_number(s.hFe_val[last][n])
          << ", \"phiE\": " << json_number(s.phiE_val[last][n]) << "}";
    }
    o << "]}";
    return o.str();
}

std::string summary_json(const std::vector<std::string>& runs) {
    std::string o = "{\"runs\": [";
    for (std::size_t k = 0; k < runs.size(); ++k) o += (k ? ",\n  " : "\n  ") + runs[k];
    return o + "\n]}\n";
}

std::string series_csv(const ResultSeries& s) {
    std::ostringstream o;
    const int Ns = s.Ns;
    o << "t";
    const auto head = [&](const char* name, int count) {
        for (int n = 1; n <= count; ++n) o << ',' << name << n;
    };
    head("x", Ns);
    head("y", Ns);
    head("T", Ns);
    head("P", Ns);
    head("L", Ns);
    head("V", Ns);
    head("M", Ns - 1);
    head("hcl", Ns - 1);
    head("hFe", Ns - 1);
    head("phiE", Ns - 1);
    head("EmV", Ns);
    o << ",D,B\n";
    char buf[32];
    const auto put = [&](double v) {
        std::snprintf(buf, sizeof buf, "%.10g", v);
        o << ',' << buf;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.10g", s.t_val[i]);
        o << buf;
        for (const auto* rows : {&s.x_val, &s.y_val, &s.T_val, &s.P_val, &s.L_val, &s.V_val, &s.M_val_org,
                                 &s.hcl_val, &s.hFe_val, &s.phiE_val, &s.EmV_val})
            for (double v : (*rows)[i]) put(v);
        put(s.D_val[i]);
        put(s.B_val[i]);
        o << '\n';
    }
    return o.str();
}

}  // namespace corvane::batch
