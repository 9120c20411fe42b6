// Numbers and helpers the HP-GL/2 plotter's files share: plotter units,
// defaults, the limits on parameters, and the parameter parser.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kl::reader::hpgl2 {

inline constexpr double kPluPerInch = 1016;
inline constexpr double kPluPerMm = kPluPerInch / 25.4;
inline constexpr double kDefaultWidthMm = 0.35;
inline constexpr double kDefaultChordDeg = 5;
// Parameters larger than this are no drawing's: the command is ignored.
inline constexpr double kParameterLimit = 1e9;
inline constexpr int kMaxRasterFillSide = 255;
inline constexpr std::size_t kMaxDashes = 10000;

// Numbers separated by commas or spaces; false for anything else.
bool parse_numbers(std::string_view s, std::vector<double>& out);
bool in_range(std::span<const double> v);
// The listing note of an ignored command.
std::string ignored(const char* why);

}  // namespace kl::reader::hpgl2
