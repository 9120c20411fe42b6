// A code module standing for a driver module that falls back to its own
// resources; it has nothing to do but exist.
namespace {
[[maybe_unused]] const int kNothing = 0;
}
