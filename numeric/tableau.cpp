// The order of an explicit Runge-Kutta tableau from Butcher's order
// conditions: for every rooted tree of up to five nodes the elementary weight
// sum b_i·Phi_i must equal 1/gamma of the tree.
#include "numeric/catalogue_file.h"

#include <algorithm>
#include <cmath>

namespace numeric {

namespace {

struct Tree {
    int8_t order;
    int8_t children[4];  // indices of the subtrees hanging from the root, -1 ends
    int16_t gamma;       // the density: order times the densities of the subtrees
};

// clang-format off
// index: tree (in bracket notation), order, subtrees, gamma
constexpr Tree trees[] = {
    {1, {-1, -1, -1, -1},   1},  //  0  .
    {2, { 0, -1, -1, -1},   2},  //  1  [.]
    {3, { 0,  0, -1, -1},   3},  //  2  [., .]
    {3, { 1, -1, -1, -1},   6},  //  3  [[.]]
    {4, { 0,  0,  0, -1},   4},  //  4  [., ., .]
    {4, { 0,  1, -1, -1},   8},  //  5  [., [.]]
    {4, { 2, -1, -1, -1},  12},  //  6  [[., .]]
    {4, { 3, -1, -1, -1},  24},  //  7  [[[.]]]
    {5, { 0,  0,  0,  0},   5},  //  8  [., ., ., .]
    {5, { 0,  0,  1, -1},  10},  //  9  [., ., [.]]
    {5, { 0,  2, -1, -1},  15},  // 10  [., [., .]]
    {5, { 0,  3, -1, -1},  30},  // 11  [., [[.]]]
    {5, { 1,  1, -1, -1},  20},  // 12  [[.], [.]]
    {5, { 4, -1, -1, -1},  20},  // 13  [[., ., .]]
    {5, { 5, -1, -1, -1},  40},  // 14  [[., [.]]]
    {5, { 6, -1, -1, -1},  60},  // 15  [[[., .]]]
    {5, { 7, -1, -1, -1}, 120},  // 16  [[[[.]]]]
};
// clang-format on

constexpr int tree_count = sizeof trees / sizeof trees[0];

// Coefficients typed as decimals or computed from square roots meet the
// conditions only to rounding; a textbook's eight digits meet them only to
// about 1e-8, which is what the looser bound finds.
constexpr Real tolerance = 1e-12L;
constexpr Real near_tolerance = 1e-6L;

}  // namespace

OrderCheck check_order(const Tableau& tableau) {
    const int s = tableau.stages;
    if (s < 1 || s > max_stages) return {};
    // phi[k][i]: the stage weight of tree k at stage i; a tree's weight is
    // the product over its subtrees of (A·phi(subtree))_i.
    Real phi[tree_count][max_stages] = {};
    OrderCheck check{max_checked_order, max_checked_order, 0};
    Real worst[max_checked_order + 1] = {};  // the largest miss of the trees of each order
    for (int k = 0; k < tree_count; ++k) {
        const Tree& tree = trees[k];
        for (int i = 0; i < s; ++i) {
            Real w = 1;
            for (const int8_t child : tree.children) {
                if (child < 0) break;
                Real sum = 0;
                for (int j = 0; j < i; ++j) sum += tableau.a[i][j] * phi[child][j];
                w *= sum;
            }
            phi[k][i] = w;
        }
        Real weight = 0;
        for (int i = 0; i < s; ++i) weight += tableau.b[i] * phi[k][i];
        const Real miss = std::fabs(weight - 1 / static_cast<Real>(tree.gamma));
        // A miss that is not a number fails every bound.
        if (!(miss <= tolerance) && tree.order <= check.order) check.order = tree.order - 1;
        if (!(miss <= near_tolerance) && tree.order <= check.near_order) check.near_order = tree.order - 1;
        worst[tree.order] = std::max(worst[tree.order], miss);
    }
    for (int p = check.order + 1; p <= check.near_order; ++p) check.residual = std::max(check.residual, worst[p]);
    return check;
}

int order_of(const Tableau& tableau) { return check_order(tableau).order; }

}  // namespace numeric
