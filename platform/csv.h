// One field of a CSV file (RFC 4180), for the numbers a spreadsheet reads:
// veldano-table's tables and the numbers of a screen. Header only, so that
// the tools built without the platform write the same fields.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A name as one CSV field: quoted when it holds a comma, a quote or a line
// end, with its quotes doubled; a leading = + - or @ gets an apostrophe, so
// that a spreadsheet keeps the name as text and never runs it as a formula.
inline std::string csv_field(std::string_view name) {
    std::string field;
    if (!name.empty() && std::string_view("=+-@").find(name[0]) != std::string_view::npos) field = "'";
    field += name;
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

}  // namespace platform
