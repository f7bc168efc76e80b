#pragma once

namespace Veltrane::HostTest
{
// Layout constants of the shipped GUI at 200 % (veltrane_constants.xml); the editor shows them
// at half that at 100 %.
inline constexpr double kPanelWidth = 2400;
inline constexpr double kMargin = 24;
inline constexpr double kGap = 16;
inline constexpr double kRowGap = 12;
inline constexpr double kTopHeight = 96;
inline constexpr double kRow1Y = kTopHeight + kRowGap;
inline constexpr double kRow1Height = 248;
inline constexpr double kRow2Y = kRow1Y + kRow1Height + kRowGap;
inline constexpr double kRow2Height = 324;
inline constexpr double kRow3Y = kRow2Y + kRow2Height + kRowGap;
inline constexpr double kPad = 20;
// The LFO strip's cells; the other strips of the modulation row share the rest in 11 cells.
inline constexpr double kCellLfo = (2400 - 2 * kMargin - 3 * kGap - 4 * 2 * kPad) / 15;
inline constexpr double kCell2 = (2400 - 2 * kMargin - 3 * kGap - 4 * 2 * kPad - 5 * kCellLfo) / 11;
inline constexpr double kKeysY = kRow3Y + kRow2Height + kRowGap;
inline constexpr double kKeysTop = kKeysY + 52;
inline constexpr double kWhiteWidth = 57;
inline constexpr double kWhiteHeight = 1350 - kRowGap - kKeysY - 52 - 16;
inline constexpr double kKeysX = 2400 - kMargin - kPad - 29 * kWhiteWidth - 8 + 4;
} // namespace Veltrane::HostTest
