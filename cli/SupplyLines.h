#pragma once
// The supply-first batch's rows (--batch --supply-first): each line holds
// SUPPLY_MIN SUPPLY_MAX OUTPUT LOAD_MIN LOAD_MAX ZENER_MIN ZENER_MAX RD
// separated by tabs (V, V, V, mA, mA, mA, mA, ohm), and optionally a ninth
// column R1 (ohm): eight columns choose R1, nine check the R1 given. Each
// number is written with the decimal mark in force, as an option's number
// is (Options.h); the request's values are then checked as the supply-first
// design checks them (supplyRequestProblem: a range's minimum above its
// maximum is an error). A line is answered with supplyTsv's line
// (Feasible, NoStandardValue or Infeasible, R1's window and the chosen or
// given value) or under --json supplyJson's object; or "error" and what is
// wrong with the line. The notes and the bound on a line are the batch's
// (Batch.h).
//   "7\t9\t5.1\t30\t30\t1\t65\t7"      -> "Feasible\t59.530364372469634\t65.25345622119815\t62"
//   "7\t9\t5.1\t30\t30\t1\t65\t7\t51"  -> "Feasible\t59.530364372469634\t65.25345622119815\t51"
//                                          (51 ohm checked, though below the window)
//   "x"                                 -> "error\texpected 8 or 9 numbers separated by tabs, found 1"
//   "7\t9\t5,1\t..." with '.'           -> "error\tcolumn 3 (OUTPUT) is not a number. The decimal mark is '.'; ..."
//   "7\t9\t5.1\t30\t30\t65\t1\t7"      -> "error\tthe diode's maximum current must be above its minimum"

#include "analysis/SupplyFirst.h"
#include "cli/Batch.h"

#include <cstdint>
#include <string>
#include <string_view>

class SupplyLines final : public LineAnswerer {
public:
    // `parts`: the series, the tolerances, the test current, the output
    // limits, the pick and the open load that every line's request takes; its
    // ranges are the line's. `sheet`: the supply-first and circuit members
    // as name=value fields after the TSV. `mark`: the decimal mark of the
    // columns.
    SupplyLines(const SupplyRanges& parts, bool json, bool sheet, char mark = '.');

    void answerLine(std::string_view line, std::uint64_t lineNumber, std::string& out) const override;

    // The batch's options for these rows: errors in the rows' own form.
    BatchOptions batchOptions() const;

private:
    SupplyRanges parts_;
    bool json_;
    bool sheet_;
    char mark_;
};

// The error of a supply-first design whose figures left the floating-point
// range: values near its ends take the model's arithmetic beyond it (an R1
// of 1e-308 ohm dissipates 81 V^2 / 1e-308 ohm with the output shorted, an
// R1 of 1e308 ohm drops 1e308 x 30 mA), so that a window end, a remedy or a
// corner is not a finite number. Empty when every figure the answer writes
// is finite.
//   the battery with R1 given as 1e-308 ohm -> "the design left the floating-point range: the circuit
//                                              model cannot compute it"
//   the battery                             -> ""
std::string supplyOverflowProblem(const SupplyFirstDesign& design);
