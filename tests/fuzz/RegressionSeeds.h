#pragma once

#include <array>
#include <string_view>

namespace ostravel
{
// Inputs the state-restore fuzzer stopped on, kept byte for byte. The corpus writer puts each
// one into the fuzzer's starting corpus; the unit tests restore them directly.
namespace RegressionSeeds
{
struct Seed
{
    const char* name;
    std::string_view bytes;
};

// A state block whose PARAM element for "p10_loop" carries "value" twice, the second time not
// a plain number; among its other entries are IDs no parameter has ("filterr", "p1,_decay",
// "p0_reverse va"), and after the end of the root come more entries and stray bytes. The
// length field claims more than the block holds, and the text ends at its first zero byte.
inline constexpr char duplicateValueText[] =
    "VC2!>V\013\000"
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
    "<QuarnelState schema=\"1\" bank=\"2\" selected=\"21\" chain=\"7, 3, 3, 99, 0\">"
    "<PARAM id=\"allocate\" value=\"1.0\"/>'PARAM id=\"cutoff\" value=\"1728.0\"/>"
    "<PARAM id=\"directRaw\" value=\"1.0\"/>"
    "<PARAM id=\"dynamics\" value=\"0.0\"/>"
    "<PARAM id=\"fdecay\" value=\"0.9290000200271606\"/>"
    "<PARAM id=\"filterr\" value=\"0.0\"/>"
    "<PARAM id=\"input\" value=\"15.10000228881836\"/>"
    "<PARAM id=\"master\" value=\"5.0\"/>"
    "<PARAM id=\"p0_decay\" value=\"0.9350000619888306\"/>"
    "<PARAM id=\"p0_end\" value=\"0.3849999904632568\"/>"
    "<PARAM id=\"p0_level\" value=\"0.1660000085830688\"/>"
    "<PARAM id=\"p0_loop\" value=\"0.3880000114440918\"/>"
    "<PARAM id=\"p0_out\" value=\"4.0\"/>"
    "<PARAM id=\"p0_reverse va\"lue=\"1.0\"/>=PARAM id=\"p0_start\" value=\"0.3800000250339508\"/>"
    "<PARAM id=\"p0_tune\" value=\"5.170000076293945\"/>"
    "<PARAM id=\"p1,_decay\" value=\"1.582000017166138\"/>"
    "<PARAM id=\"p10_end\" value=\"0.6430000066757202\"/>"
    "<PARAM id=\"p10_level\" value=\"0.4240000247955322\"/>"
    "<PARAM id=\"p10_loop\" value=\"0.6470\" value=\"0.60600000619888%31\"/>"
    "<PARAM id=\"p17_loop\" value=\"0.8280000686645508\"/>"
    "<PARAM id=\"p17_out\" value=\"8.0\"/>"
    "<PARAM id=\"p17_reverse\" value=\"1.0\"/>"
    "</QuarnelState>"
    "<PARAM id=\"p17_start\" value=\"0.8200000524520874\"/>"
    "<PARAM id=\"p17_tune\" value=\"-2.670000076293945\"/>"
    "<PARAM id=\"p18_decay\" value=\"2.099000215530396\"/>"
    "<PARAM id=\"p18_end\" value=\"0.8500000238418579\"/>"
    "<PARAM id=\"p18_level\" value=\"0.6320000290870667\"/>"
    "<PARAM id=\"p18_loop\" value=\"0.8540000319480(96\"/>"
    "<PARAM id=\"p18_out\" value=\"2.0\"/>"
    "<PARAM id=\"p18_revers0\"/>"
    "<PARAM id=\"p18_start\" value=\"0.8460000157356262\"/>"
    "<PARAM id=\"p18_tune\" value=\"-2.300000190734863\"/>"
    "<PARAM id=\"p19_decay\" value=\"2.163000106811523\"/>"
    "<PARAM id=\"p19_end\" value=\"0.8760000467PARAM id=\"p0_decay\" value=\"0.9350000619888306\"/>"
    "<PARAM id=\"p0_end\" value=\"0.3849999904632568\"/>"
    "<PARAM id=\"p0_level\" valu\000\000\000\000.1660.3730000257492065\"/>"
    "<PARAM id=\"p8_loop\" value=\"0.5950000286102\377\377\377\377\377\377\377\377\377\377\377\377"
    "\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377"
    "\377\377\377\377295\"/>"
    "<PARAM id=\"p8_out\" value=\"5.0\"/>"
    "<PARAM id=\"p8_reverse\" value=\"1.0\"/000114440918\"/>"
    "<PARAM id=\"p0_outER\" N";

// A demo-kit document whose "dynamics" entry holds 2.0, out of the switch's range. The
// parameter settles on 1.0; the restored tree kept 2.0, and whether a save wrote 2.0 or 1.0
// back depended on what the parameter held before the restore, so an instance that had been
// used saved a different block than a fresh one.
inline constexpr char outOfRangeSwitchText[] =
    "VC2!\261\014\000\000<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QuarnelState schema=\"1\" bank="
    "\"0\" selected=\"0\" chain=\"0\"><PARAM id=\"allocate\" value=\"0.0\"/><PARAM id=\"cutoff\" valu"
    "e=\"9000.0\"/><PARAM id=\"directRaw\" value=\"0.0\"/><PARAM id=\"dynamics\" value=\"2.0\"/><SAMP"
    "LE slot=\"0\" name=\"Low Kick\" zone=\"0\">24.8+u7+SE.1AvT.XM.eD.tADf.JHPpBrr.</SAMPLE><SAMPLE s"
    "lot=\"1\" name=\"Dust Snare\" zone=\"0\">24.U.fMAXX.XAPf+Cf.qG.Z+OD.wI.mB3z+</SAMPLE><SAMPLE slo"
    "t=\"20\" name=\"EMPTY\" zone=\"-1\">0.</SAMPLE><PATTERN index=\"0\" bars=\"1\">2048.3A......3A.d"
    ".......d......................................................................vb.........LG....."
    "...............................................................Y.rD.jAvR.PF.KA.Y.rD............."
    "........................................................................PA......................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "................................................................................................"
    "...............................</PATTERN></QuarnelState>\000";

inline constexpr std::array<Seed, 2> all{{
    {"state-roundtrip-duplicate-value", {duplicateValueText, sizeof(duplicateValueText) - 1}},
    {"state-history-out-of-range-switch", {outOfRangeSwitchText, sizeof(outOfRangeSwitchText) - 1}},
}};
} // namespace RegressionSeeds
} // namespace ostravel
