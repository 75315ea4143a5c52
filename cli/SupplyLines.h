#pragma once
// The supply-first batch's rows (--batch --supply-first): each line holds
// SUPPLY_MIN SUPPLY_MAX OUTPUT LOAD_MIN LOAD_MAX ZENER_MIN ZENER_MAX RD
// separated by tabs (V, V, V, mA, mA, mA, mA, ohm; each range's ends in
// either order; '.' or ',' as decimal separator), and is answered with
// supplyTsv's line (Feasible, NoStandardValue or Infeasible, R1's window and
// the chosen value) or under --json supplyJson's object; or "error" and what
// is wrong with the line. The notes and the bound on a line are the batch's
// (Batch.h).
//   "7\t9\t5.1\t30\t30\t1\t65\t7"  -> "Feasible\t40.73130193905818\t65.25345622119815\t47"
//   "x"                             -> "error\texpected 8 numbers separated by tabs"
//   "7\t9\t5.1\t30\t30\t65\t1\t7"  -> "error\tthe diode's maximum current must be above its minimum"

#include "analysis/SupplyFirst.h"
#include "cli/Batch.h"

#include <cstdint>
#include <string>
#include <string_view>

class SupplyLines final : public LineAnswerer {
public:
    // `parts`: the series, the tolerances and the test current that every
    // line's request takes; its ranges are the line's. `sheet`: the
    // supply-first and circuit members as name=value fields after the TSV.
    SupplyLines(const SupplyRanges& parts, bool json, bool sheet);

    void answerLine(std::string_view line, std::uint64_t lineNumber, std::string& out) const override;

    // The batch's options for these rows: errors in the rows' own form.
    BatchOptions batchOptions() const;

private:
    SupplyRanges parts_;
    bool json_;
    bool sheet_;
};
