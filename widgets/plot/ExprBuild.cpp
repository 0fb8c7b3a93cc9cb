/*
 * Turns the text of a formula into a linked list of operations that, run from first to last,
 * leaves the formula's value in the Target of the last one. ParseFunction normalises the text and
 * hands it to a Compiler, which indexes operators and brackets and then recognises pieces of the
 * text by trying forms on them, remembering the answers. Build turns each recognised piece into a
 * heap block whose operands point at variables, at numbers in the block itself or at another
 * block's result. Compile chains the blocks from the deepest nesting level up, so operands are
 * computed before they are used. The caller owns the list and releases it with FreeOperationList.
 */
#include "widgets/plot/ExprBuild.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "base/StrUtils.h"

namespace plot {

namespace {

// Deepest level an operation may have; the outermost operation is level 1, and levels_ has one
// more slot so that this value is a valid index.
constexpr int MaxLevels = 20;
constexpr int MaxOperationsPerLevel = 50;
constexpr Extended Pi = 3.141592653589793238462643383279502884L;

// Changes ASCII letters alone and ignores the locale, so the parsed text and the name order in
// NameLess agree on what upper case is.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// An operation together with the cells it owns: its result and the numbers that
// are its operands. Releasing the block releases each cell exactly once.
struct OperationBlock : TOperation {
    // Target points here, and so does the operand of the operation that uses this value; the block
    // must therefore outlive its consumer's last run.
    Extended result = 0;
    // Cell 0 backs Operand1 and cell 1 backs Operand2 when that operand is a literal number.
    Extended numbers[2] = {0, 0};
};

// Variable, number, bracketed text, negation, then the splits at +, -, *, DIV, MOD, / and ^, then
// calls with one and two arguments. fValid asks for some form to hold, and doubles as the answer
// "none" from Allowed. The values are bit positions in the memo (two bits each, 28 of 32 used), so
// at most 16 forms fit.
enum Form : int { fV, fN, fB, fU, fS, fD, fM, fI, fO, fQ, fP, fF1, fF2, fValid, fFormCount };

// These lists carry precedence and grouping. A sum is missing on the left here but present on the
// right, so A+B+C is read as A+(B+C).
constexpr Form kSumLeft[] = {fV, fN, fB, fU, fD, fM, fI, fO, fQ, fP, fF1, fF2};
constexpr Form kSumRight[] = {fV, fN, fB, fS, fD, fM, fI, fO, fQ, fP, fF1, fF2};
constexpr Form kDiffLeft[] = {fV, fN, fB, fU, fD, fM, fI, fO, fQ, fP, fF1, fF2};
// Without sums and differences on the right, A-B-C cannot split at its first sign; it splits at
// the second and becomes (A-B)-C.
constexpr Form kDiffRight[] = {fV, fN, fB, fM, fI, fO, fQ, fP, fF1, fF2};
constexpr Form kProdLeft[] = {fV, fN, fB, fU, fI, fO, fQ, fP, fF1, fF2};
constexpr Form kProdRight[] = {fV, fN, fB, fM, fI, fO, fQ, fP, fF1, fF2};
constexpr Form kDivLeft[] = {fV, fN, fB, fU, fI, fO, fQ, fP, fF1, fF2};
// No product or quotient may stand on the right, so A/B/C is read as (A/B)/C.
constexpr Form kDivRight[] = {fV, fN, fB, fP, fF1, fF2};
// A power is in neither list for "^", so A^B^C is refused until brackets say how it groups.
constexpr Form kPowLeft[] = {fV, fN, fB, fF1, fF2};
// The number comes first because Build picks the cheaper power operations when the exponent was
// recognised as a number.
constexpr Form kPowRight[] = {fN, fV, fB, fF1, fF2};
// A power is allowed, so -A^2 is read as -(A^2). Sums and products are not: in -A*B the sign
// belongs to the left operand A.
constexpr Form kNegOperand[] = {fB, fV, fP, fF1, fF2};

struct FormList {
    const Form* forms;
    int count;
};
template <std::size_t N>
constexpr FormList List(const Form (&a)[N]) {
    return FormList{a, static_cast<int>(N)};
}

struct SplitRule {
    const char* op;  // one character, or the words DIV and MOD
    FormList left;
    FormList right;
    TToken token;
};

// To be asked for the split forms fS to fP; any other form falls into the default and gets the
// rule for "^".
SplitRule RuleOf(Form f) {
    switch (f) {
        case fS: return {"+", List(kSumLeft), List(kSumRight), sum};
        case fD: return {"-", List(kDiffLeft), List(kDiffRight), diff};
        case fM: return {"*", List(kProdLeft), List(kProdRight), prod};
        case fI: return {"DIV", List(kDivLeft), List(kDivRight), IntDiv};
        case fO: return {"MOD", List(kDivLeft), List(kDivRight), modulo};
        case fQ: return {"/", List(kDivLeft), List(kDivRight), divis};
        default: return {"^", List(kPowLeft), List(kPowRight), realpower};
    }
}

// kComma and kOpenBracket are indices into this table and kOperatorCount is its length, so they
// change together. The words are upper case, as the text is by then.
constexpr std::string_view kOperators[] = {"+", "-", "*", "/", "^", "DIV", "MOD", ",", "("};
constexpr int kOperatorCount = 9;
constexpr int kComma = 7;
constexpr int kOpenBracket = 8;

// An unknown operator also gives 0, the index of "+", so callers must pass one from the table.
int OperatorIndex(std::string_view op) {
    for (int k = 0; k < kOperatorCount; ++k)
        if (kOperators[k] == op) return k;
    return 0;
}

// A piece of the prepared text, by offset and length; pieces are passed around this way without
// copying characters.
struct Span {
    int pos = 0;
    int len = 0;
};

// The two operand texts a term's recognition steps leave behind; they make up
// the syntax error message.
// A text that no step has written is the single blank (pos -1).
struct Texts {
    Span left{-1, 0};
    Span right{-1, 0};
};

// What a successful recognition found.
struct Match {
    // The operand spans come with enclosing brackets already stripped. rightForm is set by the
    // splits alone and keeps the form from before stripping, so the exponent of X^(2) is fB, not
    // fN.
    Form form = fValid;
    Span left;
    Span right;
    Form rightForm = fValid;
};

class Compiler {
public:
    // Expects text already in upper case and without blanks. The tables and the error flag are
    // held by reference and must outlive the object.
    Compiler(std::string text, const TVariableTable& vars, const TFunctionTable& one,
             const TFunctionTable& two, bool pascal, bool& error)
        : s_(std::move(text)),
          vars_(vars),
          one_(one),
          two_(two),
          pascal_(pascal),
          sep_(pascal ? '.' : base::DecimalSeparator()),
          error_(error) {
        // Positions go in ascending, which the binary searches in Occurrences rely on. Letters
        // inside a name count too (DIV in DIVA); such a split fails later when its operands are
        // tested.
        for (int i = 0; i < static_cast<int>(s_.size()); ++i) {
            for (int k = 0; k < kOperatorCount; ++k)
                if (std::string_view(s_).substr(i, kOperators[k].size()) == kOperators[k]) occurrences_[k].push_back(i);
        }
        // Running totals: entry i counts the brackets before position i, so the number in a piece
        // is one subtraction. The extra entry lets a piece end at the end of the text.
        opens_.assign(s_.size() + 1, 0);
        closes_.assign(s_.size() + 1, 0);
        for (std::size_t i = 0; i < s_.size(); ++i) {
            opens_[i + 1] = opens_[i] + (s_[i] == '(' ? 1 : 0);
            closes_[i + 1] = closes_[i] + (s_[i] == ')' ? 1 : 0);
        }
        // Each "(" with the ")" that closes it, -1 for none.
        match_.assign(s_.size(), -1);
        // Positions of brackets still open, innermost last. A ")" that closes nothing is passed
        // over, and a "(" never closed keeps its -1.
        std::vector<int> open;
        for (int i = 0; i < static_cast<int>(s_.size()); ++i) {
            if (s_[i] == '(') {
                open.push_back(i);
            } else if (s_[i] == ')' && !open.empty()) {
                match_[static_cast<std::size_t>(open.back())] = i;
                open.pop_back();
            }
        }
    }

    POperation Compile();

private:
    std::string_view View(Span t) const { return std::string_view(s_).substr(t.pos, t.len); }
    std::string Text(Span t) const { return std::string(View(t)); }
    char At(Span t, int i) const { return s_[t.pos + i]; }
    // Needs a length of at least 2; the callers check that first.
    static Span Inner(Span t) { return Span{t.pos + 1, t.len - 2}; }
    // Occurrences of operator k that lie wholly inside t.
    std::pair<const int*, const int*> Occurrences(int k, Span t) const {
        const auto& v = occurrences_[k];
        const int w = static_cast<int>(kOperators[k].size());
        auto lo = std::lower_bound(v.begin(), v.end(), t.pos);
        // The last start that still fits the whole operator: for a piece at 4 of length 5 and a
        // three-letter word, starts 4 to 6 count. A piece shorter than the operator gives an empty
        // range.
        auto hi = std::upper_bound(lo, v.end(), t.pos + t.len - w);
        return {v.data() + (lo - v.begin()), v.data() + (hi - v.begin())};
    }
    // Offset of the first "(" in t, -1 when there is none.
    int FirstOpenBracket(Span t) const {
        auto [b, e] = Occurrences(kOpenBracket, t);
        return b == e ? -1 : *b - t.pos;
    }
    // Offset of the "(" after a name that table holds, 0 when t does not start so.
    int CalledName(Span t, const TFunctionTable& table) const {
        const int ip = FirstOpenBracket(t);
        // A bracket at offset 0 has no name before it, which is why 0 can stand for "no call".
        if (ip <= 0) return 0;
        int index = 0;
        return table.Find(View(Span{t.pos, ip}), index) ? ip : 0;
    }
    bool Balanced(Span t) const {
        // Compares the counts and not the order of the brackets; it serves to throw out splits
        // inside a pair, such as "(A" and "B)*C".
        return opens_[t.pos + t.len] - opens_[t.pos] == closes_[t.pos + t.len] - closes_[t.pos];
    }
    // t is "(" ... ")" with the first bracket closed by the last.
    bool Enclosed(Span t) const {
        // The matching position is needed, not just the end characters: (A)+(B) starts and ends
        // with brackets, but its first one closes at offset 2.
        return t.len >= 2 && At(t, 0) == '(' && match_[static_cast<std::size_t>(t.pos)] == t.pos + t.len - 1;
    }
    // What is left of t once every bracket pair enclosing it whole is taken off: t is a
    // bracket form, each pair of them, exactly when that is valid (an operator inside an
    // enclosing pair splits no balanced operands, and no call has an empty name).
    Span Innermost(Span t) const {
        while (Enclosed(t)) t = Inner(t);
        return t;
    }
    // False when no form can end as t does: with "*", "/", "^" or "(", with "," unless it
    // is the decimal separator, or with a sign that is not a number of its own after an
    // operator (the fixed syntax lets a lone sign be the number 0).
    bool CanEnd(Span t) const {
        const char last = At(t, t.len - 1);
        if (last == '*' || last == '/' || last == '^' || last == '(') return false;
        if (last == ',') return sep_ == ',';
        if (last != '+' && last != '-') return true;
        if (!pascal_) return false;
        if (t.len == 1) return true;
        const char before = At(t, t.len - 2);
        if (before == '+' || before == '-' || before == '*' || before == '/' || before == '^') return true;
        if (t.len < 4) return false;
        // The three characters before the final sign: in ADIV- they are DIV, so the sign may be a
        // number. In 1E- they are not an operator and the text is refused.
        const std::string_view word = View(Span{t.pos + t.len - 4, 3});
        return word == "DIV" || word == "MOD";
    }

    template <typename E>
    [[noreturn]] void Fail(const E& e) {
        // The caller's flag is set before the exception leaves, so it can be read in the handler.
        error_ = true;
        throw e;
    }
    // One budget for the whole compilation, never reset. Answers taken from the memo cost nothing,
    // so it bounds new work and keeps a long or hostile-looking formula from running on without
    // end.
    void Step() {
        if (++steps_ > MaxValidationSteps) Fail(EExpressionTooComplex("Expression is too complex"));
    }

    bool Is(Form f, Span t);
    bool Plausible(Form f, Span t) const;
    bool Check(Form f, Span t, Texts* store, Match* match);
    bool Valid(Span t);
    Form Allowed(Span t, FormList list);
    Span Strip(Span t);
    bool Number(Span t, Extended* value) const;
    bool CheckNegation(Span t, Texts* store, Match* match);
    bool CheckSplit(Form f, Span t, Texts* store, Match* match);
    bool CheckCallOne(Span t, Texts* store, Match* match);
    bool CheckCallTwo(Span t, Texts* store, Match* match);
    bool Classify(Span t, bool numberFirst, Texts* store, Match& match);
    void Build(Span t, OperationBlock* consumer, int consumerLevel, bool asFirst, bool numberFirst);

    // Must not change after the constructor: spans, operator positions and bracket tables all
    // index into it.
    std::string s_;
    const TVariableTable& vars_;
    const TFunctionTable& one_;
    const TFunctionTable& two_;
    bool pascal_;
    char sep_;
    bool& error_;
    // Positions of each operator, so that a piece's split points are found without scanning.
    std::vector<int> occurrences_[kOperatorCount];
    std::vector<int> opens_;
    std::vector<int> closes_;
    std::vector<int> match_;
    // Keyed by position and length of a piece; holds yes or no per form, not the operands found,
    // so a caller that needs those has to run Check again.
    std::unordered_map<std::uint64_t, std::uint32_t> memo_;
    // Number of Is calls now in progress. A throw leaves it raised, which does not matter because
    // the compilation ends there.
    int depth_ = 0;
    long steps_ = 0;
    // Owns the blocks while they are being built, so an exception halfway frees them; Compile
    // gives them up at the end.
    std::vector<std::unique_ptr<OperationBlock>> blocks_;
    // The same blocks sorted by nesting level, not owned. Index 0 stays empty, since the
    // placeholder is never entered.
    std::vector<std::vector<OperationBlock*>> levels_ = std::vector<std::vector<OperationBlock*>>(MaxLevels + 1);
};

// Memoised recognition without side effects. Every text examined is a piece of the
// prepared expression, so a piece and a form identify a result.
bool Compiler::Is(Form f, Span t) {
    // The length test must come first: Plausible reads the first and last character.
    if (t.len <= 0 || !Plausible(f, t)) return false;
    // Looked up before CanEnd, so a variable's name is not held to the endings the other forms
    // allow, and it takes no memo entry.
    if (f == fV) return Check(fV, t, nullptr, nullptr);
    if (!CanEnd(t)) return false;
    const std::uint64_t key = (static_cast<std::uint64_t>(t.pos) << 32) | static_cast<std::uint32_t>(t.len);
    // Two bits per form: known, and the result. The reference survives rehashing.
    std::uint32_t& bits = memo_[key];
    // For fB, which is 2, known is bit 4 and the result bit 5.
    const std::uint32_t known = 1u << (2 * f);
    const std::uint32_t value = 2u << (2 * f);
    if (bits & known) return (bits & value) != 0;
    if (++depth_ > MaxValidationDepth) Fail(ETooManyNestings("Expression contains too many nestings"));
    Step();
    const bool result = (f == fValid) ? Valid(t) : Check(f, t, nullptr, nullptr);
    --depth_;
    bits |= known | (result ? value : 0u);
    return result;
}

// Cheap necessary conditions, tested before any recursion or memo look-up.
bool Compiler::Plausible(Form f, Span t) const {
    const char first = At(t, 0);
    const char last = At(t, t.len - 1);
    switch (f) {
        case fV: return true;
        // E is for a number with an empty mantissa, such as E5 in the fixed syntax, and P is for
        // PI.
        case fN: return (first >= '0' && first <= '9') || first == '+' || first == '-' || first == sep_ ||
                        first == 'E' || first == 'P';
        case fB: return first == '(' && last == ')';
        case fU: return first == '-';
        case fF1:
        case fF2: return last == ')' && FirstOpenBracket(t) > 0;
        case fValid: return true;
        default: {
            auto [b, e] = Occurrences(OperatorIndex(RuleOf(f).op), t);
            return b != e;
        }
    }
}

// Tells just whether some form holds, so the order here affects how soon a match is found; in
// Classify the order decides which operation is built.
bool Compiler::Valid(Span t) {
    static constexpr Form order[] = {fN, fV, fU, fS, fD, fM, fI, fO, fQ, fP, fF2, fF1, fB};
    for (Form f : order)
        if (Is(f, t)) return true;
    return false;
}

// Gives the first form of the list that fits, so the order of a list matters where the caller acts
// on the form.
Form Compiler::Allowed(Span t, FormList list) {
    for (int i = 0; i < list.count; ++i)
        if (Is(list.forms[i], t)) return list.forms[i];
    return fValid;  // none
}

// Takes brackets off only when what they hold is valid: ((A)) becomes A, while (A)+(B) comes back
// unchanged.
Span Compiler::Strip(Span t) {
    if (!Is(fB, t)) return t;
    // Every enclosing pair is a bracket form when one is; a text left that is not enclosed
    // whole is none.
    return Innermost(t);
}

// The unremembered test behind Is. With store and match it also records operand texts for the
// error message and the operands found; with null for both it only answers.
bool Compiler::Check(Form f, Span t, Texts* store, Match* match) {
    if (t.len <= 0) return false;
    switch (f) {
        case fV: {
            int i = 0;
            return vars_.Find(View(t), i);
        }
        case fN: return Number(t, nullptr);
        case fB:
            // Goes straight to the innermost text, so a run of nested pairs costs one level of
            // recursion instead of one per pair.
            if (Enclosed(t)) return Is(fValid, Innermost(t));
            return t.len >= 2 && At(t, 0) == '(' && At(t, t.len - 1) == ')' && Is(fValid, Inner(t));
        case fU: return CheckNegation(t, store, match);
        case fF1: return CheckCallOne(t, store, match);
        case fF2: return CheckCallTwo(t, store, match);
        case fValid: return Valid(t);
        default: return CheckSplit(f, t, store, match);
    }
}

// With a null value it only tests the text; both uses share one scan, so what is accepted and what
// is converted cannot differ.
bool Compiler::Number(Span t, Extended* value) const {
    const std::string_view v = View(t);
    if (v.empty()) return false;
    if (v == "PI" || v == "-PI") {
        if (value) *value = v[0] == '-' ? -Pi : Pi;
        return true;
    }
    const char sep = sep_;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const std::size_t n = v.size();
    bool negative = false;
    // The sign is consumed either way; in the fixed syntax a sign alone then passes as 0.
    if (v[i] == '+' || v[i] == '-') negative = v[i++] == '-';
    const std::size_t intStart = i;
    while (i < n && digit(v[i])) ++i;
    const std::string_view intDigits = v.substr(intStart, i - intStart);
    std::string_view fracDigits;
    if (i < n && v[i] == sep) {
        const std::size_t fracStart = ++i;
        while (i < n && digit(v[i])) ++i;
        fracDigits = v.substr(fracStart, i - fracStart);
    }
    // The fixed syntax lets the mantissa be empty ("." and "E5" are 0).
    if (!pascal_ && intDigits.empty() && fracDigits.empty()) return false;
    std::string_view expSign;
    std::string_view expDigits;
    bool hasExp = false;
    if (i < n && v[i] == 'E') {
        hasExp = true;
        ++i;
        if (i < n && (v[i] == '+' || v[i] == '-')) expSign = v.substr(i++, 1);
        const std::size_t expStart = i;
        while (i < n && digit(v[i])) ++i;
        expDigits = v.substr(expStart, i - expStart);
        // An exponent mark needs digits: 2E and 2E+ are no numbers.
        if (expDigits.empty()) return false;
    }
    // The whole piece must be used up, so 2X is refused here.
    if (i != n) return false;
    // Rebuilds the number in the spelling strtold_l expects, with missing parts as 0: with a
    // decimal comma, -1,5E3 becomes -1.5e3, and "." in the fixed syntax becomes 0.0.
    if (value) {
        std::string buf;
        if (negative) buf += '-';
        buf += intDigits.empty() ? std::string_view("0") : intDigits;
        buf += '.';
        buf += fracDigits.empty() ? std::string_view("0") : fracDigits;
        if (hasExp) {
            buf += 'e';
            buf += expSign;
            buf += expDigits;
        }
        // Made once and kept; it fixes "." as the decimal point whatever locale the process runs
        // in.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        *value = strtold_l(buf.c_str(), nullptr, cLocale);
    }
    return true;
}

bool Compiler::CheckNegation(Span t, Texts* store, Match* match) {
    if (At(t, 0) != '-') return false;
    const Span operand{t.pos + 1, t.len - 1};
    // Stored before the test, so a refused operand still shows up in the error message; brackets
    // come off once it is accepted.
    if (store) store->left = operand;
    const Form f = Allowed(operand, List(kNegOperand));
    if (f == fValid) return false;
    const Span arg = f == fB ? Strip(operand) : operand;
    if (store && f == fB) store->left = arg;
    if (match) *match = Match{fU, arg, Span{}, fValid};
    return true;
}

bool Compiler::CheckSplit(Form f, Span t, Texts* store, Match* match) {
    const SplitRule rule = RuleOf(f);
    const std::string_view op(rule.op);
    const bool word = op.size() > 1;
    const int w = static_cast<int>(op.size());
    auto [b, e] = Occurrences(OperatorIndex(op), t);
    // Whether the form holds does not depend on which split is found, so a test of that
    // alone tries the splits of the operators that group from the left from the right:
    // a run of them then finds its split at once, as a run of "+" or "*" does from the left.
    const bool fromRight = !store && !match && (f == fD || f == fI || f == fO || f == fQ);
    const std::ptrdiff_t count = e - b;
    for (std::ptrdiff_t n = 0; n < count; ++n) {
        const int* it = fromRight ? e - 1 - n : b + n;
        const int i = *it - t.pos;
        Step();
        // Nothing stands to the left. A text that starts with "+" is no sum at all, while a
        // leading "-" is just passed over: -2-A goes on to its second sign and splits into -2 and
        // A.
        if (i == 0) {
            if (op == "+") return false;
            continue;
        }
        // A word at the end is not skipped: its right operand is then empty, which Is refuses.
        if (!word && i == t.len - 1) continue;
        const Span left{t.pos, i};
        const Span right{t.pos + i + w, t.len - i - w};
        if (store) {
            store->left = left;
            store->right = right;
        }
        // Drops operators inside brackets: in (A+B)*C the "+" would leave "(A" on its left.
        if (!Balanced(left) || !Balanced(right)) continue;
        // Both operands must be allowed: the right, often refused at once, is asked first.
        // A refused right leaves the left's stored text as the left's own test would: only a
        // bracket form changes it.
        const Form rf = Allowed(right, rule.right);
        if (rf == fValid) {
            if (store && At(left, 0) == '(' && At(left, left.len - 1) == ')' && Allowed(left, rule.left) == fB)
                store->left = Strip(left);
            continue;
        }
        const Form lf = Allowed(left, rule.left);
        if (lf == fValid) continue;
        const Span l = lf == fB ? Strip(left) : left;
        if (store && lf == fB) store->left = l;
        const Span r = rf == fB ? Strip(right) : right;
        if (store && rf == fB) store->right = r;
        if (match) *match = Match{f, l, r, rf};
        return true;
    }
    return false;
}

bool Compiler::CheckCallOne(Span t, Texts* store, Match* match) {
    const int ip = CalledName(t, one_);
    if (ip == 0) return false;
    // Keeps the text between the brackets for the error message, even if it turns out not to be
    // valid.
    if (store && At(t, t.len - 1) == ')') store->left = Span{t.pos + ip + 1, t.len - ip - 2};
    const Span rest{t.pos + ip, t.len - ip};
    // All that follows the name must be one bracket form: in F(A)*(B) the rest is (A)*(B), so the
    // text is not a call but may be a product.
    if (!Is(fB, rest)) return false;
    const Span arg = Strip(rest);
    if (store) store->left = arg;
    if (match) *match = Match{fF1, arg, Span{}, fValid};
    return true;
}

bool Compiler::CheckCallTwo(Span t, Texts* store, Match* match) {
    const int ip = CalledName(t, two_);
    if (ip == 0) return false;
    if (At(t, t.len - 1) != ')') return false;
    const Span inner{t.pos + ip + 1, t.len - ip - 2};
    auto [b, e] = Occurrences(kComma, inner);
    // The first comma with a valid text on both sides wins. In F(G(A,B),C) the first comma leaves
    // G(A on the left, which is refused, and the second one splits. Where the comma is also the
    // decimal separator, 1,5,2 is read as 1 and 5,2.
    for (const int* it = b; it != e; ++it) {
        const int c = *it - inner.pos;
        Step();
        // A comma at either end of the arguments means an empty one, and the call is refused
        // outright.
        if (c == 0 || c == inner.len - 1) return false;
        Span left{inner.pos, c};
        Span right{inner.pos + c + 1, inner.len - c - 1};
        if (store) store->left = left;
        if (!Is(fValid, left)) continue;
        left = Strip(left);
        if (store) {
            store->left = left;
            store->right = right;
        }
        if (!Is(fValid, right)) continue;
        right = Strip(right);
        if (store) store->right = right;
        if (match) *match = Match{fF2, left, right, fValid};
        return true;
    }
    return false;
}

// Classification order: variable before number, except for the exponent of a
// power, where the number is tried first.
bool Compiler::Classify(Span t, bool numberFirst, Texts* store, Match& match) {
    const Form leaves[2] = {numberFirst ? fN : fV, numberFirst ? fV : fN};
    for (Form f : leaves) {
        if (Is(f, t)) {
            match = Match{f, t, Span{}, fValid};
            return true;
        }
    }
    // Operators that bind loosest come before tighter ones, so A+B*C is a sum whose right operand
    // is the product. Bracket forms are missing: t must come stripped, as Strip and the spans of a
    // Match are.
    static constexpr Form order[] = {fU, fS, fD, fM, fI, fO, fQ, fP, fF1, fF2};
    for (Form f : order) {
        Step();
        // Calls Check and not Is, because a remembered yes or no would leave match and store
        // unfilled.
        if (Check(f, t, store, &match)) return true;
    }
    return false;
}

// Compiles t and stores where its value will be found in the consumer's first or second operand.
// Variables and numbers need no operation; anything else gets a block one level below the
// consumer, and its operands are built the same way.
void Compiler::Build(Span t, OperationBlock* consumer, int consumerLevel, bool asFirst, bool numberFirst) {
    Match m;
    if (!Classify(t, numberFirst, nullptr, m)) throw EParserInternalError("TParser internal error");
    // Stays valid through the recursion: the blocks are allocated one by one, so growth of blocks_
    // does not move them.
    PExtended& slot = asFirst ? consumer->Operand1 : consumer->Operand2;
    if (m.form == fV) {
        slot = vars_.Lookup(View(t));
        return;
    }
    if (m.form == fN) {
        Extended& cell = consumer->numbers[asFirst ? 0 : 1];
        Number(t, &cell);
        slot = &cell;
        return;
    }

    TToken token = variab;
    bool twoOperands = true;
    TMathProcedure routine = nullptr;
    switch (m.form) {
        case fU: token = minus; twoOperands = false; break;
        case fF1:
            token = FuncOneVar;
            twoOperands = false;
            routine = one_.Lookup(View(Span{t.pos, FirstOpenBracket(t)}));
            break;
        case fF2:
            token = FuncTwoVar;
            routine = two_.Lookup(View(Span{t.pos, FirstOpenBracket(t)}));
            break;
        case fP: {
            token = realpower;
            Extended e = 0;
            // The range is tested before the cast, which is undefined for values that do not fit.
            // X^2 becomes square, X^-1 integerpower, and X^2.5 or X^A stays realpower.
            if (m.rightForm == fN && Number(m.right, &e) && e >= INT32_MIN && e <= INT32_MAX &&
                e == static_cast<Extended>(static_cast<std::int32_t>(e))) {
                switch (static_cast<std::int32_t>(e)) {
                    case 2: token = square; break;
                    case 3: token = third; break;
                    case 4: token = fourth; break;
                    default: token = integerpower; break;
                }
                // Square, third and fourth carry the exponent in the token, so the right operand
                // is not built for them.
                twoOperands = token == integerpower;
            }
            break;
        }
        default: token = RuleOf(m.form).token; break;
    }

    // Checked before levels_ is indexed, which has no slot beyond MaxLevels.
    const int level = consumerLevel + 1;
    if (level > MaxLevels) Fail(ETooManyNestings("Expression contains too many nestings"));
    if (static_cast<int>(levels_[level].size()) + 1 > MaxOperationsPerLevel)
        Fail(EExpressionTooComplex("Expression is too complex"));

    // Handed to blocks_ at once, so the block is freed if a nested Build throws.
    blocks_.push_back(std::make_unique<OperationBlock>());
    OperationBlock* op = blocks_.back().get();
    op->Token = token;
    op->Routine = routine;
    op->Target = &op->result;
    slot = op->Target;
    levels_[level].push_back(op);

    Build(m.left, op, level, true, false);
    if (twoOperands) {
        // Must agree with kPowRight: where a text is both a number and a variable's name, an
        // exponent is taken as the number in both places.
        const bool power = token == integerpower || token == realpower;
        Build(m.right, op, level, false, power);
    }
}

// Meant to be called once per object, as it fills levels_ and empties blocks_. An empty text is
// refused by every form and ends in the syntax error.
POperation Compiler::Compile() {
    const Span root = Strip(Span{0, static_cast<int>(s_.size())});
    Texts texts;
    Match m;
    // This pass collects the operand texts for the message; Build classifies the root again
    // without them.
    if (!Classify(root, false, &texts, m)) {
        auto text = [this](Span t) { return t.pos < 0 ? std::string(" ") : Text(t); };
        std::string message = "Error parsing expression:\r";
        if (texts.left.pos >= 0 || texts.right.pos >= 0)
            message += text(texts.left) + "\r" + text(texts.right);
        else
            message += Text(root);
        Fail(ESyntaxError(message));
    }

    // The placeholder at level 0 takes the value of the whole expression.
    auto placeholder = std::make_unique<OperationBlock>();
    Build(root, placeholder.get(), 0, true, false);

    POperation first = nullptr;
    POperation last = nullptr;
    // Deepest level first: for A+B*C the product is at level 2 and the sum at level 1, so the
    // product runs first. Level 1 holds a single operation, which therefore ends the list.
    for (int level = MaxLevels; level >= 1; --level) {
        for (OperationBlock* op : levels_[level]) {
            if (last)
                last->Next = op;
            else
                first = op;
            last = op;
        }
    }
    // The formula is a lone variable or number. The placeholder becomes the whole list, with its
    // Target at the variable or at its own number cell.
    if (!first) {
        placeholder->Target = placeholder->Operand1;
        blocks_.push_back(std::move(placeholder));
        first = blocks_.back().get();
    }
    // Ownership passes to the list only now, after the last step that can throw.
    for (auto& b : blocks_) b.release();
    blocks_.clear();
    return first;
}

}  // namespace

// A strict order that ignores ASCII case: Sin and SIN are equal, and AB comes before ABC. Bytes
// are compared unsigned, so those above 127 sort after the ASCII ones.
bool NameLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(Upper(a[i]));
        const unsigned char cb = static_cast<unsigned char>(Upper(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

// Takes null, or the head of a list made by ParseFunction: the cast requires blocks of the type
// allocated here. Pointers to results inside the blocks are dead afterwards.
void FreeOperationList(POperation FirstOP) {
    while (FirstOP) {
        POperation next = FirstOP->Next;
        delete static_cast<OperationBlock*>(FirstOP);
        FirstOP = next;
    }
}

void ParseFunction(std::string FunctionString, const TVariableTable& Variables,
                   const TFunctionTable& FunctionOne, const TFunctionTable& FunctionTwo,
                   bool UsePascalNumbers, POperation& FirstOP, bool& Error) {
    Error = false;
    // Stays null when anything below throws, so the caller has no partial list to free.
    FirstOP = nullptr;

    for (char& c : FunctionString) c = Upper(c);
    const std::size_t begin = FunctionString.find_first_not_of(' ');
    if (begin == std::string::npos) {
        FunctionString.clear();
    } else {
        const std::size_t end = FunctionString.find_last_not_of(' ');
        FunctionString = FunctionString.substr(begin, end - begin + 1);
    }
    // Blanks at the ends are gone by now; one inside, as in A + B, is an error.
    if (FunctionString.find(' ') != std::string::npos) throw EExpressionHasBlanks("Expression has blanks");
    std::size_t opens = 0;
    std::size_t closes = 0;
    for (char c : FunctionString) {
        if (c == '(') ++opens;
        if (c == ')') ++closes;
    }
    // Compares totals alone; brackets in the wrong order, as in )A(, are left to the compiler.
    if (opens != closes) throw EMissMatchingBracket("Missing brackets in expression");
    // Positions are ints; this bound leaves room for the sums of offset and length. The flag is
    // set by hand because no Compiler exists yet.
    if (FunctionString.size() > static_cast<std::size_t>(INT_MAX / 2)) {
        Error = true;
        throw EExpressionTooComplex("Expression is too complex");
    }

    Compiler compiler(std::move(FunctionString), Variables, FunctionOne, FunctionTwo, UsePascalNumbers, Error);
    FirstOP = compiler.Compile();
}

}  // namespace plot
