// A recursive-descent compiler of catalogue expressions into a postfix
// program, and its evaluator. Constant parts are folded while compiling; a
// leaf (a constant, t or y) next to an operator is fused into it, and the top
// of the stack lives in a local, so f = y*(1 - y) runs as three instructions.
#include "numeric/expression.h"
#include "numeric/detail/expression_ops.h"
#include "lang/lang.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>

namespace numeric {

namespace {

using detail::Binary;
using detail::Function;

// Instruction codes. A fused binary has six forms by its leaf operand:
// top op constant, top op t, top op y, and the same with the leaf on the left.
constexpr uint8_t op_load_c = 0;
constexpr uint8_t op_load_t = 1;
constexpr uint8_t op_load_y = 2;
// The blocks follow each other by the enum counts, so a new operator or function moves the later
// codes by itself: fused 3 to 32, stacked 33 to 37, op_neg 38, whole powers 39 to 41, functions
// from 42, op_end 56.
constexpr uint8_t op_first_fused = 3;
constexpr uint8_t fused_forms = 6;
constexpr uint8_t op_first_stack = op_first_fused + detail::binary_count * fused_forms;
constexpr uint8_t op_neg = op_first_stack + detail::binary_count;
constexpr uint8_t op_whole_power = op_neg + 1;
// t^k and y^k load their leaf and raise it in one step.
constexpr uint8_t op_whole_power_t = op_whole_power + 1;
constexpr uint8_t op_whole_power_y = op_whole_power + 2;
constexpr uint8_t op_first_function = op_whole_power + 3;
constexpr uint8_t op_end = op_first_function + detail::function_count;
// Shifts an exponent of -32..32 to 32..96, since emit takes the argument as an unsigned byte.
constexpr int whole_power_bias = 64;

// The values count the forms inside a fused block and index the load codes in materialize, so
// their order is fixed.
enum Leaf : uint8_t { leaf_constant, leaf_t, leaf_y };

// For t - top this is 3 + 1*6 + 3 + 1 = 13. Being constexpr, it also serves as the evaluator's
// case labels.
constexpr uint8_t fused(Binary b, Leaf leaf, bool leaf_left) {
    return static_cast<uint8_t>(op_first_fused + b * fused_forms + (leaf_left ? 3 : 0) + leaf);
}
constexpr uint8_t stacked(Binary b) { return static_cast<uint8_t>(op_first_stack + b); }
constexpr uint8_t function_op(Function fn) { return static_cast<uint8_t>(op_first_function + fn); }

struct FunctionName {
    std::string_view name;
    Function fn;
};

// clang-format off
// name in the file, function
constexpr FunctionName function_names[] = {
    {"sin",   detail::f_sin},   {"cos",   detail::f_cos},   {"tan",   detail::f_tan},
    {"asin",  detail::f_asin},  {"acos",  detail::f_acos},  {"atan",  detail::f_atan},
    {"sinh",  detail::f_sinh},  {"cosh",  detail::f_cosh},  {"tanh",  detail::f_tanh},
    {"exp",   detail::f_exp},   {"ln",    detail::f_ln},    {"log10", detail::f_log10},
    {"sqrt",  detail::f_sqrt},  {"abs",   detail::f_abs},
};
// clang-format on

std::string unexpected_text(char c) { return lang::fill(lang::tr("nieoczekiwany znak '%s'"), std::string(1, c)); }

// Written with enough digits for binary128, so the web build's wider Real is filled too.
constexpr Real pi = 3.14159265358979323846264338327950288L;
constexpr Real euler_e = 2.71828182845904523536028747135266250L;
// Bounds the parser's own recursion through groups, signs and exponents; the evaluator's stack is
// bounded apart, by depth.
constexpr int max_nesting = 40;

// A parsed operand that may not be in the program yet: constants and
// leaves wait for their operator, code is already the top of the stack.
struct Operand {
    // value counts for constant alone. Once an operand is code its instructions are in the
    // program, and it can no longer be folded.
    enum Kind : uint8_t { constant, t, y, code } kind;
    Real value;
};

// One pass over text: each parse_ method reads its rule at pos, hands back an Operand, and code is
// emitted only when an operand can wait no longer. False means that error is filled in; the
// callers then give up at once and leave the counters as they stand.
struct Parser {
    std::string_view text;
    std::size_t pos;
    int column_base;
    bool variables;
    int nesting;
    int depth;  // values held by the program: the top and the stack below it
    Expression* out;
    CompileError* error;
    bool failed;
    std::span<const NamedValue> names;
    // The last operand read, a number, a name or a group's ')', for the
    // messages about what follows it.
    std::size_t last_start, last_end;
    bool last_number;

    int column(std::size_t at) const { return column_base + static_cast<int>(at); }

    // Keeps the first error only, and returns false so that a caller can report and give up in one
    // return.
    bool fail(std::size_t at, std::string message) {
        if (!failed) {
            failed = true;
            error->column = column(at);
            error->message = std::move(message);
        }
        return false;
    }

    void skip_blanks() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    }

    // Moves pos past blanks even when the answer is no. After a yes, pos is at c itself, which is
    // the column to report.
    bool at(char c) {
        skip_blanks();
        return pos < text.size() && text[pos] == c;
    }

    bool emit(uint8_t op, uint8_t arg = 0) {
        // One slot stays free for the closing op_end.
        if (out->code_size >= Expression::max_code - 1) return fail(pos, tr("wyrazenie jest za dlugie"));
        out->code[out->code_size++] = Instruction{op, arg};
        return true;
    }

    // Equal constants share a slot, so y*2 + t*2 stores one 2. The slot number travels as the
    // instruction's argument.
    bool constant_slot(Real v, uint8_t& slot) {
        for (int i = 0; i < out->constant_count; ++i) {
            // Bit for bit: 0 and -0 are different constants.
            if (out->constants[i] == v && std::signbit(out->constants[i]) == std::signbit(v)) {
                slot = static_cast<uint8_t>(i);
                return true;
            }
        }
        if (out->constant_count >= Expression::max_constants) return fail(pos, tr("za duzo liczb w wyrazeniu"));
        out->constants[out->constant_count] = v;
        slot = static_cast<uint8_t>(out->constant_count++);
        return true;
    }

    // For waiting operands only: code would fall to the default and be taken for y. A constant
    // claims its slot here, which fails when the table is full.
    bool leaf_of(const Operand& o, Leaf& leaf, uint8_t& arg) {
        arg = 0;
        switch (o.kind) {
            case Operand::constant:
                leaf = leaf_constant;
                return constant_slot(o.value, arg);
            case Operand::t:
                leaf = leaf_t;
                return true;
            default:
                leaf = leaf_y;
                return true;
        }
    }

    // Puts a waiting operand on the top of the stack.
    bool materialize(Operand& o) {
        if (o.kind == Operand::code) return true;
        // The load adds a value to the stack, so the limit is tested before anything is emitted.
        if (++depth > Expression::max_depth) return fail(pos, too_deep());
        Leaf leaf{};
        uint8_t arg = 0;
        if (!leaf_of(o, leaf, arg)) return false;
        const uint8_t ops[] = {op_load_c, op_load_t, op_load_y};
        if (!emit(ops[leaf], arg)) return false;
        o.kind = Operand::code;
        return true;
    }

    // A fault in a constant part does not depend on t or y, so it becomes a compile error at the
    // operator or function that caused it.
    bool fold_fault(std::size_t at_op, EvalFault fault) {
        switch (fault) {
            case EvalFault::division:
                return fail(at_op, tr("dzielenie przez zero w stalej"));
            case EvalFault::overflow:
                return fail(at_op, tr("stala jest za duza"));
            default:
                return fail(at_op, tr("stala nie jest liczba rzeczywista"));
        }
    }

    // Joins lhs and rhs into lhs. rhs was parsed later, so when both are code, lhs lies under it
    // on the stack. The cases below go by which of the two still waits.
    bool binary(Operand& lhs, Binary b, Operand rhs, std::size_t at_op) {
        if (lhs.kind == Operand::constant && rhs.kind == Operand::constant) {
            EvalFault fault = EvalFault::none;
            Real r = 0;
            if (!detail::binary_value(b, lhs.value, rhs.value, r, fault)) return fold_fault(at_op, fault);
            // binary_value does not report an overflow, so a folded infinity is caught here rather
            // than stored as a constant.
            if (!std::isfinite(r)) return fold_fault(at_op, EvalFault::overflow);
            lhs.value = r;
            return true;
        }
        // Two constants have been folded by now, so the base is t, y or code. y^2 becomes one
        // op_whole_power_y with the argument 2 + 64 = 66.
        if (b == detail::pow && rhs.kind == Operand::constant && detail::is_whole_power(rhs.value)) {
            const auto k = static_cast<uint8_t>(static_cast<int>(rhs.value) + whole_power_bias);
            if (lhs.kind == Operand::t || lhs.kind == Operand::y) {
                // The instruction pushes its leaf before raising it, so it deepens the stack like
                // a load.
                if (++depth > Expression::max_depth) return fail(pos, too_deep());
                const uint8_t op = lhs.kind == Operand::t ? op_whole_power_t : op_whole_power_y;
                lhs.kind = Operand::code;
                return emit(op, k);
            }
            if (!materialize(lhs)) return false;
            return emit(op_whole_power, k);
        }
        Leaf leaf{};
        uint8_t arg = 0;
        // The instruction reads the leaf itself, so the stack stays as deep as it was.
        if (lhs.kind == Operand::code && rhs.kind != Operand::code) {
            if (!leaf_of(rhs, leaf, arg)) return false;
            return emit(fused(b, leaf, false), arg);
        }
        // The right side is already on top. The form with the leaf on the left keeps the order,
        // which 1 - y^2 and 1/y^2 depend on.
        if (lhs.kind != Operand::code && rhs.kind == Operand::code) {
            if (!leaf_of(lhs, leaf, arg)) return false;
            lhs.kind = Operand::code;
            return emit(fused(b, leaf, true), arg);
        }
        // Two waiting operands, not both constant: the left is loaded, the right fused. So y*(1 -
        // y) gives load 1, top - y, then y * top from the case above.
        if (lhs.kind != Operand::code) {
            if (!materialize(lhs) || !leaf_of(rhs, leaf, arg)) return false;
            return emit(fused(b, leaf, false), arg);
        }
        // Two values become one. (t + y)*(t - y) comes here: each factor is code, the first one
        // lying below the top.
        --depth;
        return emit(stacked(b));
    }

    // fn is read only when negate is false, so a minus may pass null.
    bool unary(Operand& o, bool negate, const Function* fn, std::size_t at_op) {
        if (o.kind == Operand::constant) {
            if (negate) {
                // Changing a sign can neither fail nor overflow, so -2 stays a waiting constant.
                o.value = -o.value;
                return true;
            }
            EvalFault fault = EvalFault::none;
            Real r = 0;
            if (!detail::function_value(*fn, o.value, r, fault)) return fold_fault(at_op, fault);
            if (!std::isfinite(r)) return fold_fault(at_op, EvalFault::overflow);
            o.value = r;
            return true;
        }
        if (!materialize(o)) return false;
        return emit(negate ? op_neg : function_op(*fn));
    }

    // expr := term (('+' | '-') term)*
    bool parse_sum(Operand& result) {
        // The running result is the left operand each time, which groups to the left: 8 - 3 - 2 is
        // (8 - 3) - 2 = 3.
        if (!parse_product(result)) return false;
        while (at('+') || at('-')) {
            const std::size_t at_op = pos;
            const Binary b = text[pos++] == '+' ? detail::add : detail::sub;
            Operand rhs{};
            if (!parse_product(rhs) || !binary(result, b, rhs, at_op)) return false;
        }
        return true;
    }

    // term := unary (('*' | '/') unary)*
    bool parse_product(Operand& result) {
        if (!parse_unary(result)) return false;
        while (at('*') || at('/')) {
            // Kept for the message: in 1/0 both sides are constants, and the fold fails at the
            // column of the '/'.
            const std::size_t at_op = pos;
            const Binary b = text[pos++] == '*' ? detail::mul : detail::div;
            Operand rhs{};
            if (!parse_unary(rhs) || !binary(result, b, rhs, at_op)) return false;
        }
        return true;
    }

    // unary := ('-' | '+') unary | power. The power binds tighter: -2^2 = -4.
    bool parse_unary(Operand& result) {
        if (at('-') || at('+')) {
            const std::size_t at_op = pos;
            const bool negate = text[pos++] == '-';
            // Each sign is a recursion of its own, so a long row of them counts as nesting.
            if (!nest(at_op)) return false;
            const bool ok = parse_unary(result);
            --nesting;
            if (!ok) return false;
            // A plus leaves the operand waiting as it was, so +2 still folds.
            return negate ? unary(result, true, nullptr, at_op) : true;
        }
        return parse_power(result);
    }

    // power := primary ('^' unary)?, to the right: 2^3^2 = 2^9.
    bool parse_power(Operand& result) {
        if (!parse_primary(result)) return false;
        if (!at('^')) return true;
        const std::size_t at_op = pos++;
        Operand rhs{};
        if (!nest(at_op)) return false;
        // Read as a unary, the exponent may carry a sign, as in 2^-1 = 0.5, and it takes in any
        // further '^' before this one is applied.
        const bool ok = parse_unary(rhs);
        --nesting;
        return ok && binary(result, detail::pow, rhs, at_op);
    }

    // The caller takes nesting back down after its recursive call. When the limit is passed it
    // does not, since the parse ends there.
    bool nest(std::size_t at_op) {
        if (++nesting > max_nesting) return fail(at_op, too_deep());
        return true;
    }

    // Entered with pos at the '(', for plain groups and function arguments alike; open is where a
    // nesting error is reported.
    bool parse_group(Operand& result, std::size_t open) {
        ++pos;
        if (!nest(open)) return false;
        const bool ok = parse_sum(result);
        --nesting;
        if (!ok) return false;
        // Blanks are skipped by now, so pos is at the offending character or at the end of the
        // text, and the two get different messages.
        if (!at(')'))
            return pos < text.size() ? unexpected(pos, tr("oczekiwano ')'")) : fail(pos, tr("oczekiwano ')' na koncu"));
        ++pos;
        // Only the ')' is kept as the last operand, so (t+1)y is reported as a '*' missing between
        // ) and y.
        last_start = pos - 1;
        last_end = pos;
        last_number = false;
        return true;
    }

    // Finds the extent of the number first, then converts just that stretch. Digits may be missing
    // on one side of the point: the scan takes 2. and .5, but not a lone '.'.
    bool parse_number(Operand& result) {
        const std::size_t start = pos;
        auto digits = [&] {
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        };
        digits();
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            digits();
        }
        if (pos == start + 1 && text[start] == '.') return fail(start, tr("po '.' powinna stac cyfra"));
        // An exponent only when digits follow: 2e alone is 2 and the name e.
        if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
            // Looks ahead with p and moves pos only once a digit is certain: 2e-3 is taken whole,
            // while in 2e- the number ends before the e.
            std::size_t p = pos + 1;
            if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
            if (p < text.size() && text[p] >= '0' && text[p] <= '9') {
                pos = p;
                digits();
            }
        }
        Real v = 0;
#if defined(__cpp_lib_to_chars)
        // Only a conversion that used up the whole scanned stretch counts as read.
        const auto [end, ec] = std::from_chars(text.data() + start, text.data() + pos, v);
        const bool read = ec == std::errc() && end == text.data() + pos;
#else
        // The web's library reads no floating-point text with from_chars.
        const std::string digits_text(text.substr(start, pos - start));
        char* end = nullptr;
        // strtold sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure.
        errno = 0;
        v = std::strtold(digits_text.c_str(), &end);
        const bool read = errno == 0 && end == digits_text.c_str() + digits_text.size();
#endif
        if (!read || !std::isfinite(v))
            return fail(start, lang::fill(tr("liczba %s jest poza zakresem"), text.substr(start, pos - start)));
        result = Operand{Operand::constant, v};
        last_start = start;
        last_end = pos;
        last_number = true;
        return true;
    }

    static bool name_char(char c, bool first) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (!first && c >= '0' && c <= '9');
    }

    // The order of the tests decides who owns a name: functions, then pi and e, then t and y, and
    // last the given names, which therefore cannot hide a built-in one. A name that fits none is
    // an error, told as an unknown function when '(' follows.
    bool parse_name(Operand& result) {
        const std::size_t start = pos;
        while (pos < text.size() && name_char(text[pos], pos == start)) ++pos;
        const std::string_view name = text.substr(start, pos - start);
        for (const FunctionName& f : function_names) {
            if (f.name != name) continue;
            if (!at('(')) return fail(pos, lang::fill(tr("oczekiwano '(' po %s"), name));
            if (!parse_group(result, pos)) return false;
            // result holds the argument by now. A constant one folds, so sqrt(4) becomes 2, and
            // ln(0) is refused at the column of the function's name.
            return unary(result, false, &f.fn, start);
        }
        // The search runs to the end, so of two entries with the same name the last one counts.
        const NamedValue* named = nullptr;
        for (const NamedValue& v : names)
            if (v.name == name) named = &v;
        if (name == "pi") {
            result = Operand{Operand::constant, pi};
        } else if (name == "e") {
            result = Operand{Operand::constant, euler_e};
        } else if (name == "t" || name == "y") {
            // constant_value compiles with variables false, and so has t and y refused here.
            if (!variables) return fail(start, lang::fill(tr("%s nie ma tu wartosci: oczekiwano stalej"), name));
            result = Operand{name == "t" ? Operand::t : Operand::y, 0};
            (name == "t" ? out->uses_t : out->uses_y) = true;
        } else if (named != nullptr && !named->later) {
            // The value itself enters the expression and folds like any number: with k = 3, 2*k is
            // stored as 6. A changed parameter therefore needs a new compilation.
            result = Operand{Operand::constant, named->value};
        } else if (named != nullptr) {
            return fail(start,
                        lang::fill(tr("%s podano dopiero nizej: parametr moze uzywac tylko tych powyzej"), name));
        } else if (at('(')) {
            // clang-format off
            // The names other books and calculators give these functions, and ours.
            struct Alias { std::string_view theirs, ours; };
            // These names are not accepted; they only choose a message that tells which spelling
            // to use.
            constexpr Alias aliases[] = {
                {"lg", "log10"},    {"tg", "tan"},       {"arctg", "atan"}, {"arctan", "atan"}, {"arcsin", "asin"},
                {"arccos", "acos"}, {"sh", "sinh"},      {"ch", "cosh"},    {"th", "tanh"},     {"tgh", "tanh"},
                {"fabs", "abs"},    {"root", "sqrt"},
            };
            // clang-format on
            for (const Alias& a : aliases)
                if (name == a.theirs)
                    return fail(start, lang::fill(tr("nieznana funkcja '%s': napisz %s"), {name, a.ours}));
            if (name == "log")
                return fail(start, tr("nieznana funkcja 'log': napisz ln (logarytm naturalny) lub log10"));
            // Pascal's square.
            if (name == "sqr") return fail(start, tr("nieznana funkcja 'sqr': kwadrat pisze sie ^2, jak y^2"));
            return fail(start, lang::fill(tr("nieznana funkcja '%s'"), name));
        } else {
            return fail(start, lang::fill(tr("nieznana nazwa '%s'"), name));
        }
        last_start = start;
        last_end = pos;
        last_number = false;
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // What stands at a character that cannot follow the operand before it:
    // a second operand wants a '*' between them, a comma between digits is
    // a decimal comma; anything else is told by otherwise.
    bool unexpected(std::size_t at, std::string otherwise) {
        // The character is read at once, so at must lie inside the text; the callers test for the
        // end first.
        const char c = text[at];
        const bool operand = c == '(' || c == '.' || digit(c) || name_char(c, true);
        if (operand && last_end > last_start) {
            // The second operand is quoted as far as letters, digits, underscores and points go,
            // so 2t names 2 and t; of a group only the '(' is shown.
            std::size_t end = at + 1;
            if (c != '(')
                while (end < text.size() && (name_char(text[end], false) || text[end] == '.')) ++end;
            error->juxtaposed = true;
            const std::string_view before = text.substr(last_start, last_end - last_start);
            return fail(at, lang::fill(tr("brak '*' miedzy %s a %s?"), {before, text.substr(at, end - at)}));
        }
        const std::string_view number = text.substr(last_start, last_end - last_start);
        // The hint needs plain digits touching the comma and a digit right after it: 3,14 is
        // answered with 3.14, while 2.5,1 and 3, 14 get the general message.
        const bool whole = last_number && std::all_of(number.begin(), number.end(), digit);
        if (c == ',' && whole && at == last_end && at + 1 < text.size() && digit(text[at + 1])) {
            std::size_t end = at + 1;
            while (end < text.size() && digit(text[end])) ++end;
            const std::string written = std::string(number) + "." + std::string(text.substr(at + 1, end - at - 1));
            return fail(at, lang::fill(tr("napisz %s: przecinek oddziela liczby"), written));
        }
        return fail(at, std::move(otherwise));
    }

    static std::string tr(std::string_view polish) { return std::string(lang::tr(polish)); }
    static std::string too_deep() { return tr("wyrazenie jest zbyt gleboko zagniezdzone"); }

    // primary := number | name | function '(' expr ')' | '(' expr ')'
    bool parse_primary(Operand& result) {
        skip_blanks();
        // Reached for an empty text as well as after an operator with nothing behind it, as in 2
        // +.
        if (pos >= text.size()) return fail(pos, tr("wyrazenie konczy sie za wczesnie"));
        const char c = text[pos];
        if (c == '(') return parse_group(result, pos);
        if ((c >= '0' && c <= '9') || c == '.') return parse_number(result);
        if (name_char(c, true)) return parse_name(result);
        return fail(pos, unexpected_text(c));
    }
};

}  // namespace

// Both out and error are cleared first, so the caller may reuse them. After a failure out can hold
// part of a program without its end mark and must not be evaluated.
bool compile_expression(std::string_view text, bool variables, Expression& out, CompileError& error,
                        std::span<const NamedValue> names) {
    out = Expression{};
    error = CompileError{};
    // In the order of the fields: pos 0, columns counted from 1, nesting and depth 0, and no
    // operand read yet.
    Parser p{text, 0, 1, variables, 0, 0, &out, &error, false, names, 0, 0, false};
    Operand result{};
    if (!p.parse_sum(result)) return false;
    p.skip_blanks();
    // parse_sum stops at the first character that continues no rule, so whatever is left is an
    // error: the t of 2 t, or an unpaired ')'.
    if (p.pos < text.size()) {
        const char c = text[p.pos];
        return p.unexpected(p.pos, c == ')' ? std::string(lang::tr("')' bez pary")) : unexpected_text(c));
    }
    // A text that is just t or y, or that folds to one constant, is still waiting here and gets
    // its load now.
    if (!p.materialize(result)) return false;
    // The end mark follows the program; code_size counts what it computes.
    out.code[out.code_size] = Instruction{op_end, 0};
    return true;
}

// Without t and y everything folds, so the program is one load and the end mark, and the zeros
// handed to evaluate are not read.
bool constant_value(std::string_view text, Real& value, CompileError& error, std::span<const NamedValue> names) {
    Expression e;
    if (!compile_expression(text, false, e, error, names)) return false;
    EvalFault fault = EvalFault::none;
    return evaluate(e, 0, 0, value, fault);
}

// Gives the message why a parameter cannot take this name, or an empty string when it can. It
// covers the names that parse_name prefers to a given one.
std::string reserved_name_reason(std::string_view name) {
    if (name == "t" || name == "y")
        return lang::fill(lang::tr("%s jest zmienna: parametr potrzebuje innej nazwy"), name);
    if (name == "pi" || name == "e")
        return lang::fill(lang::tr("%s jest stala: parametr potrzebuje innej nazwy"), name);
    for (const FunctionName& f : function_names)
        if (f.name == name) return lang::fill(lang::tr("%s jest funkcja: parametr potrzebuje innej nazwy"), name);
    return {};
}

namespace {

// One dispatch per instruction, the top of the stack in a local, and no
// test but the instruction's own until the closing op_end.
template <typename T>
bool evaluate_as(const Expression& e, T t, T y, T& value, EvalFault& fault) {
    // The top is kept apart, yet depth values still take depth slots, because the first load
    // pushes the initial 0 of top. The compiler holds depth within max_depth, so a push does not
    // test for room.
    T stack[Expression::max_depth];
    int sp = 0;
    T top = 0;
    const Real* c = e.constants;
    const Instruction* ip = e.code;

// Sum, difference and product have no operands to refuse, so they skip binary_value. Separate
// forms for a left and a right leaf keep the order that a subtraction needs, and constants are
// converted from Real to T.
#define VELDANO_ARITH(B, OP)             \
    case fused(B, leaf_constant, false): \
        top = top OP T(c[in.arg]);       \
        break;                           \
    case fused(B, leaf_t, false):        \
        top = top OP t;                  \
        break;                           \
    case fused(B, leaf_y, false):        \
        top = top OP y;                  \
        break;                           \
    case fused(B, leaf_constant, true):  \
        top = T(c[in.arg]) OP top;       \
        break;                           \
    case fused(B, leaf_t, true):         \
        top = t OP top;                  \
        break;                           \
    case fused(B, leaf_y, true):         \
        top = y OP top;                  \
        break;                           \
    case stacked(B):                     \
        top = stack[--sp] OP top;        \
        break;
// top is operand and result at once, which works because binary_value takes its operands by value.
#define VELDANO_CHECKED(B, LHS, RHS)                                  \
    if (!detail::binary_value(B, LHS, RHS, top, fault)) return false; \
    break;
// Division and power can refuse their operands, so each form goes through the checked call. The
// stacked form takes its left side off the stack first, while top is still the right one.
#define VELDANO_FUSED(B)                      \
    case fused(B, leaf_constant, false):      \
        VELDANO_CHECKED(B, top, T(c[in.arg])) \
    case fused(B, leaf_t, false):             \
        VELDANO_CHECKED(B, top, t)            \
    case fused(B, leaf_y, false):             \
        VELDANO_CHECKED(B, top, y)            \
    case fused(B, leaf_constant, true):       \
        VELDANO_CHECKED(B, T(c[in.arg]), top) \
    case fused(B, leaf_t, true):              \
        VELDANO_CHECKED(B, t, top)            \
    case fused(B, leaf_y, true):              \
        VELDANO_CHECKED(B, y, top)            \
    case stacked(B): {                        \
        const T lhs = stack[--sp];            \
        VELDANO_CHECKED(B, lhs, top)          \
    }
#define VELDANO_FUNCTION(F)                                            \
    case function_op(F):                                               \
        if (!detail::function_value(F, top, top, fault)) return false; \
        break;

    // Left only through op_end, a fault or an unknown code, so a program has to carry its end
    // mark.
    for (;;) {
        const Instruction in = *ip++;
        switch (in.op) {
            case op_load_c:
                stack[sp++] = top;
                top = T(c[in.arg]);
                break;
            case op_load_t:
                stack[sp++] = top;
                top = t;
                break;
            case op_load_y:
                stack[sp++] = top;
                top = y;
                break;
                // From here the macros supply the case labels, seven to an operator.
                VELDANO_ARITH(detail::add, +)
                VELDANO_ARITH(detail::sub, -)
                VELDANO_ARITH(detail::mul, *)
                VELDANO_FUSED(detail::div)
                VELDANO_FUSED(detail::pow)
            case op_neg:
                top = -top;
                break;
            case op_whole_power_t:
            case op_whole_power_y:
                // Loads the leaf, then falls through to the same raising as for a value already on
                // top.
                stack[sp++] = top;
                top = in.op == op_whole_power_t ? t : y;
                [[fallthrough]];
            case op_whole_power: {
                // Undoes the bias: argument 66 is the power 2, argument 63 the power -1, which
                // faults for a base of 0.
                const int k = in.arg - whole_power_bias;
                if (top == 0 && k < 0) {
                    fault = EvalFault::division;
                    return detail::noted(detail::whole_power_fault);
                }
                top = detail::whole_power(top, k);
                break;
            }
                VELDANO_FUNCTION(detail::f_sin)
                VELDANO_FUNCTION(detail::f_cos)
                VELDANO_FUNCTION(detail::f_tan)
                VELDANO_FUNCTION(detail::f_asin)
                VELDANO_FUNCTION(detail::f_acos)
                VELDANO_FUNCTION(detail::f_atan)
                VELDANO_FUNCTION(detail::f_sinh)
                VELDANO_FUNCTION(detail::f_cosh)
                VELDANO_FUNCTION(detail::f_tanh)
                VELDANO_FUNCTION(detail::f_exp)
                VELDANO_FUNCTION(detail::f_ln)
                VELDANO_FUNCTION(detail::f_log10)
                VELDANO_FUNCTION(detail::f_sqrt)
                VELDANO_FUNCTION(detail::f_abs)
            case op_end:
                // Overflow is looked for once, in the final value: an infinity or NaN from an
                // earlier step that lasts to the end is found here, and value is left alone.
                if (!detail::m_finite(top)) {
                    fault = EvalFault::overflow;
                    return detail::noted(detail::overflow_fault);
                }
                value = top;
                return true;
            default:
                fault = EvalFault::invalid;
                return false;
        }
    }
#undef VELDANO_ARITH
#undef VELDANO_CHECKED
#undef VELDANO_FUSED
#undef VELDANO_FUNCTION
}

}  // namespace

// value is written only on success and fault only on failure, so the caller must go by the
// returned bool.
bool evaluate(const Expression& e, Real t, Real y, Real& value, EvalFault& fault) {
    return evaluate_as<Real>(e, t, y, value, fault);
}

// The constants were rounded to Real while compiling, so 0.1 enters as Real's 0.1 even when Wide
// could hold a closer one.
bool detail::evaluate_wide(const Expression& e, Wide t, Wide y, Wide& value, EvalFault& fault) {
    return evaluate_as<Wide>(e, t, y, value, fault);
}

}  // namespace numeric
