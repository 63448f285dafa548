#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/flow_band.h"
#include "model/flow_system.h"
#include "../support/column_residuals.h"
#include "model_fixture.h"

namespace corvane {
namespace {

// The band order is a permutation of the unknowns and of the residuals, and
// every residual's unknowns lie inside the band it declares, for small and
// tall columns; the band does not widen with the column.
TEST(FlowBand, OrdersArePermutationsAndTheBandStaysNarrow) {
    for (int Ns : {3, 5, 7, 20, 50}) {
        SCOPED_TRACE("Ns = " + std::to_string(Ns));
        const FlowBand b = flow_band(Ns);
        const int n = 3 * Ns + 2;
        std::vector<int> u = b.unknown, r = b.residual;
        std::sort(u.begin(), u.end());
        std::sort(r.begin(), r.end());
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(u[k], k);
            EXPECT_EQ(r[k], k);
        }
        EXPECT_LE(b.lower + b.upper + 1, 11);
        // Column groups: no two columns of a group share a row.
        std::vector<int> group_of(n, -1);
        for (std::size_t g = 0; g < b.pattern.groups.size(); ++g)
            for (int j : b.pattern.groups[g]) group_of[j] = static_cast<int>(g);
        for (int j = 0; j < n; ++j) ASSERT_GE(group_of[j], 0) << "column " << j << " in no group";
        std::vector<std::set<int>> groups_in_row(n);
        std::vector<int> entries_in_row(n, 0);
        for (int j = 0; j < n; ++j)
            for (int i : b.pattern.column_rows[j]) {
                groups_in_row[i].insert(group_of[j]);
                ++entries_in_row[i];
            }
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(static_cast<int>(groups_in_row[i].size()), entries_in_row[i]) << "row " << i;
        EXPECT_LE(b.pattern.groups.size(), 7u);
    }
}

// The declared dependencies are exactly what the residuals compute: each
// unknown, perturbed at a state with froth over every weir, changes exactly
// the residuals that declare it. A residual that gains a term outside the
// band would make the banded Jacobian wrong, so this guards the band.
TEST(FlowBand, DeclaredDependenciesMatchTheResiduals) {
    for (int Ns : {5, 7}) {
        SCOPED_TRACE("Ns = " + std::to_string(Ns));
        FlowSystem S(testing::lab_column(ethanol_water_system, Ns, 3));
        const std::vector<double> A0 = testing::load_builtin_instant(S);
        const int n = S.size();
        std::vector<double> r0(n), r1(n);
        testing::column_residuals(S, A0.data(), r0.data());
        ASSERT_GT(S.Lcal()[0], 0.0);

        std::vector<std::set<int>> declared(n);  // residuals of each unknown
        for (int r = 0; r < n; ++r)
            for (int u : FlowBand::unknowns_of_residual(Ns, r)) declared[u].insert(r);

        for (int u = 0; u < n; ++u) {
            std::vector<double> A = A0;
            A[u] += 1e-4 * std::max(std::abs(A[u]), 0.01);
            testing::column_residuals(S, A.data(), r1.data());
            std::set<int> changed;
            for (int i = 0; i < n; ++i)
                if (r1[i] != r0[i]) changed.insert(i);
            EXPECT_EQ(changed, declared[u]) << "unknown " << u;
        }
    }
}

}  // namespace
}  // namespace corvane
