/*
 * Evaluates the nodes of a parsed formula: each handler computes its operand nodes through
 * CFormulaCalcItem::CalcNode, writes the result into out, and returns 1 for success or 0 for
 * failure. Binary handlers first offer the node to the elementwise evaluator, which flattens
 * nested arithmetic into a list of terms and runs it block by block, so that inner results need no
 * full-length series. If it declines with -1, binaryOperator evaluates both sides itself and
 * combines them with the widest registers the processor has, ending cell by cell. An empty cell is
 * the value kInvalidValue, and an empty operand of an arithmetic, comparison or logic operator
 * gives an empty result. The last part turns dates and times into period terms and uses them to
 * align a line computed in another period to this formula's bars.
 */
#include "Operators.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include "FormulaLog.h"
#include "FunctionHandlers.h"
#include "FunctionTable.h"
#include "KernelSupport.h"
#include "formula/IFormulaCalc.h"

namespace formula {

namespace {

// Arithmetic that also works on two cells at a time; the lanes compute what the scalar
// operation does, bit for bit.
struct AddCells {
    double operator()(double a, double b) const { return a + b; }
#if defined(__SSE2__)
    static __m128d pair(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
    // The target attribute lets this one function use 512-bit instructions whatever the rest is
    // built for, so it may run only after UseWidestRegisters() has said yes; quad() depends on
    // UseWideRegisters() in the same way.
    [[gnu::target("avx512f")]] static __m512d wide(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
    [[gnu::target("avx2")]] static __m256d quad(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
#endif
};
struct SubtractCells {
    double operator()(double a, double b) const { return a - b; }
#if defined(__SSE2__)
    static __m128d pair(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
    [[gnu::target("avx512f")]] static __m512d wide(__m512d a, __m512d b) { return _mm512_sub_pd(a, b); }
    [[gnu::target("avx2")]] static __m256d quad(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
#endif
};
struct MultiplyCells {
    double operator()(double a, double b) const { return a * b; }
#if defined(__SSE2__)
    static __m128d pair(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
    [[gnu::target("avx512f")]] static __m512d wide(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
    [[gnu::target("avx2")]] static __m256d quad(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
#endif
};

// A division by zero is an empty cell.
struct DivideCells {
    // The test comes before the division, so neither 5 / 0 nor 0 / 0 leaves an infinity or a NaN
    // in a cell. Negative zero equals 0.0 and gives an empty cell too.
    double operator()(double a, double b) const { return b == 0.0 ? kInvalidValue : a / b; }
#if defined(__SSE2__)
    static __m128d pair(__m128d a, __m128d b)
    {
        // Lanes cannot branch, so both are divided and the quotient over zero is then masked out:
        // a = (6, 5) with b = (2, 0) gives (3, empty).
        const __m128d zero = _mm_cmpeq_pd(b, _mm_setzero_pd());
        return _mm_or_pd(_mm_and_pd(zero, _mm_set1_pd(kInvalidValue)),
                         _mm_andnot_pd(zero, _mm_div_pd(a, b)));
    }
    [[gnu::target("avx512f")]] static __m512d wide(__m512d a, __m512d b)
    {
        // The ordered comparison is false for a NaN divisor, just as == is in the scalar form, so
        // such a lane keeps its quotient.
        const __mmask8 zero = _mm512_cmp_pd_mask(b, _mm512_setzero_pd(), _CMP_EQ_OQ);
        return _mm512_mask_blend_pd(zero, _mm512_div_pd(a, b), _mm512_set1_pd(kInvalidValue));
    }
    [[gnu::target("avx2")]] static __m256d quad(__m256d a, __m256d b)
    {
        const __m256d zero = _mm256_cmp_pd(b, _mm256_setzero_pd(), _CMP_EQ_OQ);
        // The blend takes its second argument where the mask is set, so the order must stay
        // quotient, empty, mask.
        return _mm256_blendv_pd(_mm256_div_pd(a, b), _mm256_set1_pd(kInvalidValue), zero);
    }
#endif
};

#if defined(__SSE2__)
// Satisfied by the operation structs above but not by a lambda, which has no pair(); operators
// given as lambdas therefore compile to the cell-by-cell loop alone.
template <typename Operation>
concept PairOperation = requires(__m128d v) { Operation::pair(v, v); };

// r = a op b where both cells have a value, else empty: two cells at a time (a select, no
// branch), the last odd one alone. The caller's arrays do not overlap.
template <typename Operation>
int combinePairs(const CCalcValue* a, const CCalcValue* b, int n, CCalcValue* r)
{
    // Counts from the start of the pointers it is given and returns how many cells it did, which
    // is n rounded down to an even number: 5 cells give 4. The caller adds that to its own index.
    const __m128d empty = _mm_set1_pd(kInvalidValue);
    // Reading the cells as plain doubles requires a CCalcValue to be exactly one double in size
    // and layout; another field in that class would break the vector loops here.
    const auto* x = reinterpret_cast<const double*>(a);
    const auto* y = reinterpret_cast<const double*>(b);
    auto* z = reinterpret_cast<double*>(r);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d p = _mm_loadu_pd(x + i), q = _mm_loadu_pd(y + i);
        // Empty is tested by equality with kInvalidValue, so that constant has to be an ordinary
        // number: a NaN would never compare equal.
        const __m128d none = _mm_or_pd(_mm_cmpeq_pd(p, empty), _mm_cmpeq_pd(q, empty));
        const __m128d value = Operation::pair(p, q);
        _mm_storeu_pd(z + i, _mm_or_pd(_mm_and_pd(none, empty), _mm_andnot_pd(none, value)));
    }
    return i;
}

template <typename Operation>
concept WideOperation = requires(__m512d v) { Operation::wide(v, v); };

// The same, eight cells at a time, on a processor with 512-bit registers; either side may be
// one number (a null array) instead of cells. Returns the cells done.
template <typename Operation>
[[gnu::target("avx512f")]] int combineWide(const CCalcValue* a, double aValue, const CCalcValue* b,
                                           double bValue, int n, CCalcValue* r)
{
    // Starts at cell 0 and stops at the last full group of eight. With n = 23 it returns 16,
    // combineQuads goes on to 20, the pairs to 22, and the scalar loop does the last cell.
    const __m512d empty = _mm512_set1_pd(kInvalidValue);
    const __m512d p0 = _mm512_set1_pd(aValue), q0 = _mm512_set1_pd(bValue);
    const auto* x = reinterpret_cast<const double*>(a);
    const auto* y = reinterpret_cast<const double*>(b);
    auto* z = reinterpret_cast<double*>(r);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // A null array selects the number spread over the eight lanes. When the array is present
        // its companion number is ignored, which is why callers pass 0 there.
        const __m512d p = x ? _mm512_loadu_pd(x + i) : p0, q = y ? _mm512_loadu_pd(y + i) : q0;
        const __mmask8 none = _mm512_cmp_pd_mask(p, empty, _CMP_EQ_OQ) |
                              _mm512_cmp_pd_mask(q, empty, _CMP_EQ_OQ);
        _mm512_storeu_pd(z + i, _mm512_mask_blend_pd(none, Operation::wide(p, q), empty));
    }
    return i;
}

template <typename Operation>
concept QuadOperation = requires(__m256d v) { Operation::quad(v, v); };

// The same, four cells at a time, on a processor with 256-bit registers (AVX2), from cell i
// on; returns the cells done.
template <typename Operation>
[[gnu::target("avx2")]] int combineQuads(const CCalcValue* a, double aValue, const CCalcValue* b,
                                         double bValue, int i, int n, CCalcValue* r)
{
    // Takes and returns an absolute index, unlike combinePairs: starting at i = 16 with n = 23 it
    // does cells 16 to 19 and returns 20. If fewer than four cells are left it returns i
    // unchanged.
    const __m256d empty = _mm256_set1_pd(kInvalidValue);
    const __m256d p0 = _mm256_set1_pd(aValue), q0 = _mm256_set1_pd(bValue);
    const auto* x = reinterpret_cast<const double*>(a);
    const auto* y = reinterpret_cast<const double*>(b);
    auto* z = reinterpret_cast<double*>(r);
    for (; i + 4 <= n; i += 4) {
        const __m256d p = x ? _mm256_loadu_pd(x + i) : p0, q = y ? _mm256_loadu_pd(y + i) : q0;
        const __m256d none = _mm256_or_pd(_mm256_cmp_pd(p, empty, _CMP_EQ_OQ),
                                          _mm256_cmp_pd(q, empty, _CMP_EQ_OQ));
        _mm256_storeu_pd(z + i, _mm256_blendv_pd(Operation::quad(p, q), empty, none));
    }
    return i;
}

inline bool apart(const CCalcValue* a, const CCalcValue* r, int n)
{
    // The ranges are half open, so neighbours count as apart: for n = 10, r = a + 10 passes and r
    // = a + 9 does not. On failure the callers use the scalar loop, which also works in place when
    // r == a because a cell is read before it is written.
    return a + n <= r || r + n <= a;
}
#endif

template <typename Operation>
int binaryOperator(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out,
                   Operation operation)
{
    // Shared body of the two-operand handlers. It picks one of three paths: constant on the right,
    // constant on the left, or cells on both sides. Each path runs the register widths from wide
    // to narrow with one running index i.
    if (!node || !item || !out)
        return 0;
    // Only -1 means the expression was not taken. A 0 is a failure met after operands were
    // evaluated, so it is passed on and the operands are not evaluated a second time.
    if (const int fused = evaluateElementwise(item, node, out); fused >= 0)
        return fused;
    CCalcDataInfo left, right;
    if (!item->CalcNode(node->m_left, &left))
        return 0;
    if (!item->CalcNode(node->m_right, &right))
        return 0;
    // Constants carry a size as well and must match the other side; nothing is stretched or cut to
    // fit.
    if (left.GetSize() != right.GetSize())
        return 0;
    int n = left.GetSize();
    // No cells to compute still counts as success, with beginResult preparing out for that size.
    if (n <= 0) {
        beginResult(out, n);
        return 1;
    }
    // Every cell is written: empty where an operand is empty. A constant operand is read once;
    // the operands are read through their const side, so a view (a line, the bars) is not
    // copied first.
    if (right.IsConstant()) {
        // Two constants also take this path: the left one is then read through Cells() like a
        // series and the result is written as n cells.
        const double y = right.ConstantValue();
        const CCalcValue* a = std::as_const(left).Cells();
        CCalcValue* r = out->WriteAll(n);
        // An empty constant empties the whole result, so the operation is skipped; the vector code
        // below tests only the cell side for empty and relies on this.
        if (IsInvalid(y)) {
            for (int i = 0; i < n; ++i)
                r[i].Clear();
            return 1;
        }
        // Carried through the stages below, each of which starts where the previous one stopped; a
        // stage that is skipped leaves it alone and the next one takes over its cells.
        int i = 0;
#if defined(__SSE2__)
        // The concept test is made at compile time, so lambdas never ask for a wide() they do not
        // have. The processor test is made at run time and must come before the call.
        if constexpr (WideOperation<Operation>)
            if (UseWidestRegisters() && apart(a, r, n))
                i = combineWide<Operation>(a, 0, nullptr, y, n, r);
        if constexpr (QuadOperation<Operation>)
            if (UseWideRegisters() && apart(a, r, n))
                i = combineQuads<Operation>(a, 0, nullptr, y, i, n, r);
        if constexpr (PairOperation<Operation>) {
            if (apart(a, r, n)) {
                const __m128d empty = _mm_set1_pd(kInvalidValue), q = _mm_set1_pd(y);
                const auto* x = reinterpret_cast<const double*>(a);
                auto* z = reinterpret_cast<double*>(r);
                for (; i + 2 <= n; i += 2) {
                    const __m128d p = _mm_loadu_pd(x + i);
                    const __m128d none = _mm_cmpeq_pd(p, empty);
                    const __m128d value = Operation::pair(p, q);
                    _mm_storeu_pd(z + i,
                                  _mm_or_pd(_mm_and_pd(none, empty), _mm_andnot_pd(none, value)));
                }
            }
        }
#endif
        // Does the cells left over from the vector stages, or the whole series when the operation
        // has no lanes, the arrays overlap or the build has no SSE2.
        for (; i < n; ++i) {
            double x = a[i].GetValue();
            r[i].SetValue(IsInvalid(x) ? kInvalidValue : operation(x, y));
        }
        return 1;
    }
    // Mirror of the path above, kept apart because operand order matters for subtraction and
    // division: 6 divided by the cells (2, 0) gives (3, empty).
    if (left.IsConstant()) {
        const double x = left.ConstantValue();
        const CCalcValue* b = std::as_const(right).Cells();
        CCalcValue* r = out->WriteAll(n);
        if (IsInvalid(x)) {
            for (int i = 0; i < n; ++i)
                r[i].Clear();
            return 1;
        }
        int i = 0;
#if defined(__SSE2__)
        if constexpr (WideOperation<Operation>)
            if (UseWidestRegisters() && apart(b, r, n))
                i = combineWide<Operation>(nullptr, x, b, 0, n, r);
        if constexpr (QuadOperation<Operation>)
            if (UseWideRegisters() && apart(b, r, n))
                i = combineQuads<Operation>(nullptr, x, b, 0, i, n, r);
        if constexpr (PairOperation<Operation>) {
            if (apart(b, r, n)) {
                const __m128d empty = _mm_set1_pd(kInvalidValue), p = _mm_set1_pd(x);
                const auto* y = reinterpret_cast<const double*>(b);
                auto* z = reinterpret_cast<double*>(r);
                for (; i + 2 <= n; i += 2) {
                    const __m128d q = _mm_loadu_pd(y + i);
                    const __m128d none = _mm_cmpeq_pd(q, empty);
                    const __m128d value = Operation::pair(p, q);
                    _mm_storeu_pd(z + i,
                                  _mm_or_pd(_mm_and_pd(none, empty), _mm_andnot_pd(none, value)));
                }
            }
        }
#endif
        for (; i < n; ++i) {
            double y = b[i].GetValue();
            r[i].SetValue(IsInvalid(y) ? kInvalidValue : operation(x, y));
        }
        return 1;
    }
    const CCalcValue* a = std::as_const(left).Cells();
    const CCalcValue* b = std::as_const(right).Cells();
    CCalcValue* r = out->WriteAll(n);
    int i = 0;
#if defined(__SSE2__)
    if constexpr (WideOperation<Operation>)
        if (UseWidestRegisters() && apart(a, r, n) && apart(b, r, n))
            i = combineWide<Operation>(a, 0, b, 0, n, r);
    if constexpr (QuadOperation<Operation>)
        if (UseWideRegisters() && apart(a, r, n) && apart(b, r, n))
            i = combineQuads<Operation>(a, 0, b, 0, i, n, r);
    // combinePairs knows nothing of the cells already done, so the three pointers and the length
    // are moved on by i and its count is added, not assigned.
    if constexpr (PairOperation<Operation>)
        if (apart(a, r, n) && apart(b, r, n))
            i += combinePairs<Operation>(a + i, b + i, n - i, r + i);
#endif
    for (; i < n; ++i) {
        double x = a[i].GetValue(), y = b[i].GetValue();
        r[i].SetValue(IsInvalid(x) || IsInvalid(y) ? kInvalidValue : operation(x, y));
    }
    return 1;
}

template <typename Operation>
int unaryOperator(COperateNodeElement* child, CFormulaCalcItem* item, CCalcDataInfo* out,
                  Operation operation)
{
    // The caller chooses the child because the one-operand handlers keep it on different sides:
    // operateNot on the right, operateAbsolute on the left. Elementwise evaluation is not tried
    // here.
    if (!item || !out)
        return 0;
    CCalcDataInfo operand;
    if (!item->CalcNode(child, &operand))
        return 0;
    int n = operand.GetSize();
    if (n <= 0) {
        beginResult(out, n);
        return 1;
    }
    const CCalcValue* a = std::as_const(operand).Cells();
    CCalcValue* r = out->WriteAll(n);
    for (int i = 0; i < n; ++i) {
        double x = a[i].GetValue();
        r[i].SetValue(IsInvalid(x) ? kInvalidValue : operation(x));
    }
    return 1;
}

// Null until SetKlineTimeConverter is called. Readers load it once and keep the local copy, so a
// change made meanwhile cannot mix two converters within one call.
std::atomic<KlineTimeConverter> g_klineTimeConverter{nullptr};

// ---- Elementwise expressions in one pass ----

enum class Cellwise : uint8_t { Operand, Add, Subtract, Multiply, Divide, Largest, Smallest, Magnitude };

// The terms include the operands: eight operands joined by seven two-sided operations make 15
// terms. These limits size the fixed arrays below, and term indices are stored in int8_t, so they
// must stay under 128.
constexpr int kMostTerms = 16;
constexpr int kMostOperands = 8;
// A multiple of eight, so a full block is finished by whole registers of any width and only the
// last block can leave single cells.
constexpr int kBlockCells = 128;

class Elementwise {
public:
    // Holds one expression as a list in which operands come before the operation that uses them:
    // (A + B) * C becomes A, B, 0 + 1, C, 2 * 3, where the numbers are term indices. The order of
    // use is kind() and fits(), then add(), then compute(); add() does not check the array limits
    // itself.
    explicit Elementwise(CFormulaCalcItem* item) : m_item(item) {}
    ~Elementwise()
    {
        // The operands were built by placement new in raw storage, so they are destroyed by hand.
        // m_made also counts one whose evaluation failed, since it was constructed all the same.
        for (int i = 0; i < m_made; ++i)
            operand(i).~CCalcDataInfo();
    }
    // A copy would duplicate the raw bytes of the operands and both objects would then destroy
    // them.
    Elementwise(const Elementwise&) = delete;
    Elementwise& operator=(const Elementwise&) = delete;

    // What the engine computes a node with: one of the cellwise operations when its handler is
    // the engine's own, else an operand evaluated as usual.
    Cellwise kind(const COperateNodeElement* node) const
    {
        // A missing child is treated as an operand too, which leaves CalcNode to decide what
        // becomes of it.
        if (!node)
            return Cellwise::Operand;
        const uint16_t id = static_cast<uint16_t>(node->m_id & 0xFFFF);
        const CFunctionTable* table = m_item->Functions();
        // The handler found in the item's table is compared by address below, so an operator
        // registered with another handler is never replaced by the built-in arithmetic.
        const OperatorHandler handler = table ? table->FindOperator(id) : nullptr;
        if (!handler)
            return Cellwise::Operand;
        // Both sides are needed; a node with one child falls through and is evaluated as an
        // operand.
        if (node->m_left && node->m_right) {
            if (id == NODE_ADD && handler == operateAdd)
                return Cellwise::Add;
            if (id == NODE_SUBTRACT && handler == operateSubtract)
                return Cellwise::Subtract;
            if (id == NODE_MULTIPLY && handler == operateMultiply)
                return Cellwise::Multiply;
            if (id == NODE_DIVIDE && handler == operateDivide)
                return Cellwise::Divide;
        }
        // A call can be fused only when operateCall handles it and its function row and arguments
        // are present; the row's handler then decides, not the function's name.
        if (id == NODE_CALL && handler == operateCall && node->m_data) {
            const BuiltinFunction* row = node->m_data->GetFunction();
            const NodeArray* arguments = node->m_data->GetArguments();
            if (row && arguments)
                return callKind(row->handler, arguments);
        }
        return Cellwise::Operand;
    }
    static Cellwise callKind(FunctionHandler handler, const NodeArray* arguments)
    {
        // The argument counts must match exactly because a term has room for two sources: a
        // maximum of three values stays with its own handler.
        if (handler == evaluateMAX && arguments->size() == 2)
            return Cellwise::Largest;
        if (handler == evaluateMIN && arguments->size() == 2)
            return Cellwise::Smallest;
        if (handler == evaluateABS && arguments->size() == 1)
            return Cellwise::Magnitude;
        return Cellwise::Operand;
    }
    // The operands of a cellwise node, in the order its handler evaluates them.
    void children(const COperateNodeElement* node, Cellwise k, const COperateNodeElement*& first,
                  const COperateNodeElement*& second) const
    {
        first = second = nullptr;
        if (k == Cellwise::Largest || k == Cellwise::Smallest || k == Cellwise::Magnitude) {
            // These kinds come from kind() or callKind(), which have already checked the data and
            // the argument count, so the first argument can be read without a test.
            const NodeArray* arguments = node->m_data->GetArguments();
            first = (*arguments)[0];
            second = arguments->size() > 1 ? (*arguments)[1] : nullptr;
            return;
        }
        first = node->m_left;
        second = node->m_right;
    }
    // Counts the terms under a node (without evaluating anything); false when too many.
    bool fits(const COperateNodeElement* node, int& terms, int& operands) const
    {
        // The counters belong to the caller and grow across calls, so several arguments can share
        // one budget. Refusing here costs nothing, as no operand has been evaluated. A sum of nine
        // operands is refused: it has 9 operands and 17 terms.
        const Cellwise k = kind(node);
        ++terms;
        if (k == Cellwise::Operand)
            ++operands;
        else {
            const COperateNodeElement *first, *second;
            children(node, k, first, second);
            if (!fits(first, terms, operands) || (second && !fits(second, terms, operands)))
                return false;
        }
        return terms <= kMostTerms && operands <= kMostOperands;
    }
    // Adds the terms of a node after those of its operands (its operands' operands evaluated on
    // the way); the term's index, or -1 when an evaluation failed.
    int add(COperateNodeElement* node)
    {
        // Walks the tree depth first, so the sources of a term have lower indices than the term
        // itself; run() needs this to go through the list once from the front.
        const Cellwise k = kind(node);
        if (k == Cellwise::Operand)
            return addOperand(node);
        const COperateNodeElement *first, *second;
        children(node, k, first, second);
        const int a = add(const_cast<COperateNodeElement*>(first));
        if (a < 0)
            return -1;
        // Stays -1 for an operation with one source, which run() turns into a null second array.
        int b = -1;
        if (second) {
            b = add(const_cast<COperateNodeElement*>(second));
            if (b < 0)
                return -1;
        }
        return addTerm(k, a, b);
    }
    int addTerm(Cellwise k, int a, int b)
    {
        // Returns the index of the new term. The caller must add the root of the expression last,
        // because run() takes the last term as the result.
        m_terms[m_count] = {k, static_cast<int8_t>(a), static_cast<int8_t>(b), -1};
        return m_count++;
    }
    int addOperand(COperateNodeElement* node)
    {
        new (&m_storage[m_made]) CCalcDataInfo(-1);
        // Counted before it is evaluated, so that the destructor reaches it even if CalcNode fails
        // on the next step.
        CCalcDataInfo& series = operand(m_made++);
        if (!m_item->CalcNode(node, &series))
            return -1;
        m_terms[m_count] = {Cellwise::Operand, -1, -1, static_cast<int8_t>(m_made - 1)};
        return m_count++;
    }
    // The cells of the whole expression (the last term) into out; 0 when operands' lengths
    // differ.
    int compute(CCalcDataInfo* out)
    {
        // Operand 0 exists once add() has succeeded, since every branch of the tree ends in an
        // operand. It sets the length that the others, constants included, must have.
        const int n = operand(0).GetSize();
        for (int i = 1; i < m_made; ++i)
            if (operand(i).GetSize() != n)
                return 0;
        if (n <= 0) {
            beginResult(out, n);
            return 1;
        }
        // A null entry marks a constant; run() then reads a block filled with its value in place
        // of a series.
        const double* cells[kMostOperands];
        for (int i = 0; i < m_made; ++i) {
            const CCalcDataInfo& series = operand(i);
            cells[i] = series.IsConstant()
                           ? nullptr
                           : reinterpret_cast<const double*>(std::as_const(series).Cells());
        }
        CCalcValue* r = out->WriteAll(n);
        double* z = reinterpret_cast<double*>(r);
        // The same test as apart(), turned round. Blocks are written while later ones are still to
        // be read, so an operand overlapping the result at an offset would be read after being
        // overwritten.
        for (int i = 0; i < m_made; ++i)
            if (cells[i] && cells[i] + n > z && z + n > cells[i]) {
                // An operand shares the result's cells: computed aside, then copied.
                std::vector<double> aside(static_cast<size_t>(n));
                run(cells, n, aside.data());
                std::copy(aside.begin(), aside.end(), z);
                return 1;
            }
        run(cells, n, z);
        return 1;
    }

private:
    struct Term {
        // The first two indices point to earlier terms and the third to an operand in m_storage;
        // -1 means unused. The initializers in addTerm() and addOperand() depend on this field
        // order.
        Cellwise kind;
        int8_t first, second, operand;
    };
    CCalcDataInfo& operand(int i)
    {
        // The storage is declared as bytes, so launder is needed to get a valid pointer to the
        // object built in it. It may be called only for i below m_made, or just after the object
        // has been constructed.
        return *std::launder(reinterpret_cast<CCalcDataInfo*>(&m_storage[i]));
    }

    void run(const double* const* cells, int n, double* z)
    {
        // The blocks of the steps, per thread rather than on the stack: a run never nests (the
        // operands, nested expressions among them, are all evaluated before it starts).
        struct Blocks {
            // One row per term, though operand terms and the last term leave theirs unused. Both
            // arrays together take 24 KiB per thread.
            alignas(64) double steps[kMostTerms][kBlockCells];
            alignas(64) double constants[kMostOperands][kBlockCells];
        };
        static thread_local Blocks scratch;
        auto& blocks = scratch.steps;
        auto& constants = scratch.constants;
        // The scratch keeps the values of the previous run, so constants are filled in again. One
        // block serves the whole run because a constant looks the same at any offset; an empty
        // constant becomes a block of empty cells.
        for (int i = 0; i < m_made; ++i)
            if (!cells[i])
                std::fill(constants[i], constants[i] + kBlockCells, operand(i).ConstantValue());
        const double* source[kMostTerms];
        // With n = 300 the blocks hold 128, 128 and 44 cells. The whole term list is run on one
        // block before the next, so intermediate values stay in the small scratch.
        for (int from = 0; from < n; from += kBlockCells) {
            const int count = std::min(kBlockCells, n - from);
            for (int t = 0; t < m_count; ++t) {
                const Term& term = m_terms[t];
                if (term.kind == Cellwise::Operand) {
                    // Operand cells are read where they lie, shifted to the current block. The
                    // constant's block is not shifted, as it has only kBlockCells cells.
                    source[t] = cells[term.operand] ? cells[term.operand] + from
                                                    : constants[term.operand];
                    continue;
                }
                // The last term writes straight into the result and saves a copy. It is an
                // operation, never a lone operand, because both evaluate functions refuse an
                // expression that is just an operand.
                double* into = t == m_count - 1 ? z + from : blocks[t];
                apply(term.kind, source[term.first], term.second >= 0 ? source[term.second] : nullptr,
                      count, into);
                source[t] = into;
            }
        }
    }

    // One operation over count cells, two at a time (four with 256-bit registers, eight with
    // 512-bit): an empty operand (and for a division a zero divisor) gives an empty cell, as
    // the handlers do.
    static void apply(Cellwise kind, const double* a, const double* b, int count, double* r)
    {
        // The choice is made once per block and leads to a loop compiled for that one operation,
        // so the cells themselves are not switched on.
        switch (kind) {
        case Cellwise::Add: return applyPairs<Cellwise::Add>(a, b, count, r);
        case Cellwise::Subtract: return applyPairs<Cellwise::Subtract>(a, b, count, r);
        case Cellwise::Multiply: return applyPairs<Cellwise::Multiply>(a, b, count, r);
        case Cellwise::Divide: return applyPairs<Cellwise::Divide>(a, b, count, r);
        case Cellwise::Largest: return applyPairs<Cellwise::Largest>(a, b, count, r);
        case Cellwise::Smallest: return applyPairs<Cellwise::Smallest>(a, b, count, r);
        default: {
            // Serves Magnitude; Operand terms never get here because run() handles them. The mask
            // clears the sign bit, so -2.5 becomes 2.5. There is no test for empty, so an empty
            // cell keeps its value only as long as kInvalidValue has no sign bit.
            const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
            int i = 0;
            for (; i + 2 <= count; i += 2)
                _mm_storeu_pd(r + i, _mm_and_pd(_mm_loadu_pd(a + i), magnitude));
            for (; i < count; ++i)
                r[i] = std::fabs(a[i]);
        }
        }
    }

    // Both sides are arrays here, unlike in combineWide, since constants were spread into blocks
    // beforehand. Returns the cells done, a multiple of eight.
    template <Cellwise K>
    [[gnu::target("avx512f")]] static int applyWide(const double* a, const double* b, int count,
                                                    double* r)
    {
        const __m512d empty = _mm512_set1_pd(kInvalidValue);
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m512d p = _mm512_loadu_pd(a + i), q = _mm512_loadu_pd(b + i);
            // Not const, because a division adds its zero divisors to the same mask before the
            // blend.
            __mmask8 none = _mm512_cmp_pd_mask(p, empty, _CMP_EQ_OQ) |
                            _mm512_cmp_pd_mask(q, empty, _CMP_EQ_OQ);
            // The masked maximum and minimum below use 0xFF, which takes all eight lanes, so they
            // are a plain maximum and minimum.
            __m512d value;
            if constexpr (K == Cellwise::Add)
                value = _mm512_add_pd(p, q);
            else if constexpr (K == Cellwise::Subtract)
                value = _mm512_sub_pd(p, q);
            else if constexpr (K == Cellwise::Multiply)
                value = _mm512_mul_pd(p, q);
            else if constexpr (K == Cellwise::Divide) {
                none |= _mm512_cmp_pd_mask(q, _mm512_setzero_pd(), _CMP_EQ_OQ);
                value = _mm512_div_pd(p, q);
            } else if constexpr (K == Cellwise::Largest)
                value = _mm512_mask_max_pd(p, 0xFF, p, q);
            else
                value = _mm512_mask_min_pd(p, 0xFF, p, q);
            _mm512_storeu_pd(r + i, _mm512_mask_blend_pd(none, value, empty));
        }
        return i;
    }

    // The same, four cells at a time with 256-bit registers (AVX2), from cell i on.
    template <Cellwise K>
    [[gnu::target("avx2")]] static int applyQuads(const double* a, const double* b, int i,
                                                  int count, double* r)
    {
        const __m256d empty = _mm256_set1_pd(kInvalidValue);
        // With fewer than four cells left the loop does not run and i comes back unchanged, so it
        // can safely follow applyWide after a full block.
        for (; i + 4 <= count; i += 4) {
            const __m256d p = _mm256_loadu_pd(a + i), q = _mm256_loadu_pd(b + i);
            __m256d none = _mm256_or_pd(_mm256_cmp_pd(p, empty, _CMP_EQ_OQ),
                                        _mm256_cmp_pd(q, empty, _CMP_EQ_OQ));
            __m256d value;
            if constexpr (K == Cellwise::Add)
                value = _mm256_add_pd(p, q);
            else if constexpr (K == Cellwise::Subtract)
                value = _mm256_sub_pd(p, q);
            else if constexpr (K == Cellwise::Multiply)
                value = _mm256_mul_pd(p, q);
            else if constexpr (K == Cellwise::Divide) {
                none = _mm256_or_pd(none, _mm256_cmp_pd(q, _mm256_setzero_pd(), _CMP_EQ_OQ));
                value = _mm256_div_pd(p, q);
            } else if constexpr (K == Cellwise::Largest)
                value = _mm256_max_pd(p, q);
            else
                value = _mm256_min_pd(p, q);
            _mm256_storeu_pd(r + i, _mm256_blendv_pd(value, empty, none));
        }
        return i;
    }

    // Does one operation over a block. There is no overlap test: r is either a scratch row that is
    // not among its sources, or a result that compute() has found apart from the operands or has
    // set aside.
    template <Cellwise K>
    static void applyPairs(const double* a, const double* b, int count, double* r)
    {
        const __m128d empty = _mm_set1_pd(kInvalidValue);
        // The last block of 300 cells has 44: the 512-bit loop does 40, the 256-bit loop the other
        // 4, and nothing is left. Without either, the pairs below do all 44.
        int i = UseWidestRegisters() ? applyWide<K>(a, b, count, r) : 0;
        if (UseWideRegisters())
            i = applyQuads<K>(a, b, i, count, r);
        for (; i + 2 <= count; i += 2) {
            const __m128d p = _mm_loadu_pd(a + i), q = _mm_loadu_pd(b + i);
            __m128d none = _mm_or_pd(_mm_cmpeq_pd(p, empty), _mm_cmpeq_pd(q, empty));
            __m128d value;
            if constexpr (K == Cellwise::Add)
                value = _mm_add_pd(p, q);
            else if constexpr (K == Cellwise::Subtract)
                value = _mm_sub_pd(p, q);
            else if constexpr (K == Cellwise::Multiply)
                value = _mm_mul_pd(p, q);
            else if constexpr (K == Cellwise::Divide) {
                none = _mm_or_pd(none, _mm_cmpeq_pd(q, _mm_setzero_pd()));
                value = _mm_div_pd(p, q);
            } else if constexpr (K == Cellwise::Largest)
                value = _mm_max_pd(p, q);
            else
                value = _mm_min_pd(p, q);
            _mm_storeu_pd(r + i, _mm_or_pd(_mm_and_pd(none, empty), _mm_andnot_pd(none, value)));
        }
        // Reached with at most one cell left, and it must agree with the lanes above, or a value
        // would depend on its position in the series.
        for (; i < count; ++i) {
            const double x = a[i], y = b[i];
            if (IsInvalid(x) || IsInvalid(y)) {
                r[i] = kInvalidValue;
                continue;
            }
            // The maximum and minimum are written to match the vector instructions, which return
            // the second operand on a tie or a NaN. std::max would return the first on a tie,
            // which differs for 0.0 against -0.0.
            if constexpr (K == Cellwise::Add)
                r[i] = x + y;
            else if constexpr (K == Cellwise::Subtract)
                r[i] = x - y;
            else if constexpr (K == Cellwise::Multiply)
                r[i] = x * y;
            else if constexpr (K == Cellwise::Divide)
                r[i] = y == 0.0 ? kInvalidValue : x / y;
            else if constexpr (K == Cellwise::Largest)
                r[i] = y < x ? x : y;
            else
                r[i] = y > x ? x : y;
        }
    }

    struct Storage {
        // Raw bytes with the right alignment, so an operand is constructed only when addOperand()
        // needs it rather than all of them up front.
        alignas(CCalcDataInfo) unsigned char bytes[sizeof(CCalcDataInfo)];
    };
    CFormulaCalcItem* m_item;
    Storage m_storage[kMostOperands];
    // Operands constructed so far, which is also the next free slot. It can run ahead of the terms
    // when an evaluation fails.
    int m_made = 0;
    Term m_terms[kMostTerms];
    int m_count = 0;
};

} // namespace

int evaluateElementwise(CFormulaCalcItem* item, COperateNodeElement* node, CCalcDataInfo* out)
{
    // Returns -1 when the expression is not taken, 0 when it failed and 1 when out is complete.
    // The -1 exits all come before add(), so the caller can still evaluate the node in the usual
    // way with nothing done twice.
    if (!item || !node || !out)
        return -1;
    Elementwise expression(item);
    const Cellwise k = expression.kind(node);
    if (k == Cellwise::Operand)
        return -1;
    const COperateNodeElement *first, *second;
    expression.children(node, k, first, second);
    // A single operation over plain operands gains nothing from the blocks, since the caller
    // already does it in one pass: A + B is declined, A + B * C is taken.
    if (expression.kind(first) == Cellwise::Operand &&
        (!second || expression.kind(second) == Cellwise::Operand))
        return -1;
    int terms = 0, operands = 0;
    if (!expression.fits(node, terms, operands))
        return -1;
    if (expression.add(node) < 0)
        return 0;
    return expression.compute(out);
}

int evaluateElementwiseCall(CFormulaCalcItem* item, FunctionHandler handler,
                            const NodeArray* arguments, CCalcDataInfo* out)
{
    // Same return values as evaluateElementwise, for a function that already has its handler and
    // arguments and no node of its own.
    if (!item || !arguments || !out)
        return -1;
    const Cellwise k = Elementwise::callKind(handler, arguments);
    if (k == Cellwise::Operand)
        return -1;
    Elementwise expression(item);
    bool nested = false;
    // Starts at 1 for the call itself, whose term is added by hand at the end and is not seen by
    // fits().
    int terms = 1, operands = 0;
    for (COperateNodeElement* argument : *arguments) {
        nested = nested || expression.kind(argument) != Cellwise::Operand;
        if (!expression.fits(argument, terms, operands))
            return -1;
    }
    // At least one argument must be an operation: MAX(A, B) is left to its handler, MAX(A - B, C)
    // is fused.
    if (!nested)
        return -1;
    // The first argument exists because callKind() accepts only one or two. Arguments are
    // evaluated from left to right.
    int a = expression.add((*arguments)[0]);
    if (a < 0)
        return 0;
    int b = -1;
    if (arguments->size() > 1) {
        b = expression.add((*arguments)[1]);
        if (b < 0)
            return 0;
    }
    // Added after its arguments, as the last term is the one that becomes the result.
    expression.addTerm(k, a, b);
    return expression.compute(out);
}


int operateNumber(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    if (!node || !item || !out || !node->m_data)
        return 0;
    // The value goes out as a constant, not as a filled series, which lets the operators take
    // their one-number paths.
    out->SetConstant(item->IsDataReady(), node->m_data->GetValue());
    return 1;
}

int operateParameter(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    if (!node || !item || !out || !node->m_data)
        return 0;
    // The parameter is looked up by its text on each evaluation, so a changed value takes effect
    // without rebuilding the tree.
    out->SetConstant(item->IsDataReady(), item->GetParamValue(node->m_data->GetText()));
    return 1;
}

int operateVariable(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    if (!node || !item || !out || !node->m_data)
        return 0;
    CCalcDataInfo* variable = item->FindVariableData(node);
    // An unknown variable fails the evaluation rather than giving empty cells.
    if (!variable)
        return 0;
    CopyVariableValues(*variable, out);
    return 1;
}

int operateCall(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    if (!node || !item || !out || !node->m_data)
        return 0;
    const BuiltinFunction* row = node->m_data->GetFunction();
    if (!row)
        return 0;
    const NodeArray* arguments = node->m_data->GetArguments();
    // Set before the function is invoked, so the attribute is already on out while the handler
    // runs. operateStyleCall leaves it out.
    out->SetCallAttribute(node->m_data->GetCallAttribute());
    return row->Invoke(item, arguments, out);
}

int operateStyleCall(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    if (!node || !item || !out || !node->m_data)
        return 0;
    const BuiltinFunction* row = node->m_data->GetFunction();
    if (!row)
        return 0;
    return row->Invoke(item, node->m_data->GetArguments(), out);
}

int operateStyleList(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    if (!node || !item || !out)
        return 0;
    // The right side is evaluated before the left and both write to the same out, so the left side
    // comes last and finds what the right side left there. A failure on the right stops the left
    // from running.
    if (!item->CalcNode(node->m_right, out))
        return 0;
    return item->CalcNode(node->m_left, out) ? 1 : 0;
}

int operateNot(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    // The node is tested here because its child is read before unaryOperator can check anything.
    if (!node)
        return 0;
    // An exact comparison with zero: 0 gives 1, and 0.001 or 3 gives 0. An empty cell never
    // reaches the lambda and stays empty.
    return unaryOperator(node->m_right, item, out, [](double x) { return x == 0.0 ? 1.0 : 0.0; });
}

int operateAbsolute(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    if (!node)
        return 0;
    return unaryOperator(node->m_left, item, out, [](double x) { return std::fabs(x); });
}

int operatePower(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    // A lambda has no lanes, so this runs cell by cell with std::pow. kind() does not know it
    // either, so a power inside a larger expression is evaluated as an operand.
    return binaryOperator(node, item, out, [](double a, double b) { return std::pow(a, b); });
}

// Elementwise::kind() recognises the four arithmetic handlers by address and computes them in
// applyPairs() and its wider forms. A change to what one of them computes must be made there as
// well, or nested and single operations would differ.
int operateMultiply(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out, MultiplyCells{});
}

int operateDivide(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out, DivideCells{});
}

int operateAdd(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out, AddCells{});
}

int operateSubtract(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out, SubtractCells{});
}

// This and the next five handlers differ only in the selector, 0 to 5, passed to
// CompareWithTolerance, whose result is stored in the cell as a double. They have no lanes and are
// not fused.
int operateLess(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out,
                          [](double a, double b) { return double(CompareWithTolerance(a, b, 0)); });
}

int operateLessEqual(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out,
                          [](double a, double b) { return double(CompareWithTolerance(a, b, 1)); });
}

int operateGreater(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out,
                          [](double a, double b) { return double(CompareWithTolerance(a, b, 2)); });
}

int operateGreaterEqual(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out,
                          [](double a, double b) { return double(CompareWithTolerance(a, b, 3)); });
}

int operateEqual(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out,
                          [](double a, double b) { return double(CompareWithTolerance(a, b, 4)); });
}

int operateNotEqual(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out,
                          [](double a, double b) { return double(CompareWithTolerance(a, b, 5)); });
}

// Any value other than exactly zero counts as true, so -2 and 0.5 give 1. An empty operand gives
// an empty cell even when the other one is 0.
int operateAnd(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out,
                          [](double a, double b) { return (a != 0.0 && b != 0.0) ? 1.0 : 0.0; });
}

// An empty operand decides here too: 1 with an empty cell gives empty, not 1.
int operateOr(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    return binaryOperator(node, item, out,
                          [](double a, double b) { return (a != 0.0 || b != 0.0) ? 1.0 : 0.0; });
}

void SetKlineTimeConverter(KlineTimeConverter converter)
{
    // An atomic store, so it can be called while other threads evaluate; they use the new
    // converter from their next load on. Null turns conversion off again.
    g_klineTimeConverter = converter;
}

// Several codes may share a term kind, as 16 and 32 do. For a code that is not listed termKind is
// left as it was, so callers must check the return value.
bool PeriodTermFromCode(short code, int& termKind)
{
    switch (code) {
    case 16:
    case 32:
        termKind = 11;
        return true;
    case 48:
        termKind = 7;
        return true;
    case 64:
        termKind = 8;
        return true;
    case 80:
        termKind = 9;
        return true;
    case 96:
        termKind = 10;
        return true;
    case 128:
        termKind = 12;
        return true;
    case 144:
        termKind = 13;
        return true;
    case 176:
        termKind = 16;
        return true;
    case 192:
        termKind = 6;
        return true;
    case 208:
        termKind = 14;
        return true;
    case 224:
        termKind = 15;
        return true;
    default:
        return false;
    }
}

unsigned long long KlineTimeOf(double date, double time, int termKind)
{
    KlineTimeConverter convert = g_klineTimeConverter.load();
    // Written as negated conditions so that a NaN is refused along with negative and huge values;
    // the upper bound keeps llround within range. The result is then 0, as it is when no converter
    // is set.
    if (!convert || !(date < 1e15 && date >= 0) || !(time < 1e15 && time >= 0))
        return 0;
    // The date is placed above nine digits kept for the time and its three extra zeros: date 5
    // with time 7 gives 5000007000. A time must stay below 1000000 so as not to run into the date.
    unsigned long long dateTime =
        static_cast<unsigned long long>(std::llround(date)) * 1000000000ULL +
        static_cast<unsigned long long>(std::llround(time)) * 1000ULL;
    return convert(dateTime, termKind);
}

bool AlignToPeriodBar(double date, double time, const CCalcValueArray& otherDates,
                      const CCalcValueArray& otherTimes, short periodCode, size_t& cursor)
{
    // Looks for the other period's bar with the same term as this one. The cursor belongs to the
    // caller and only moves forward, so both series must be in ascending order and the calls must
    // follow that order. On success it is the index of the matching bar.
    KlineTimeConverter convert = g_klineTimeConverter.load();
    int term = 0;
    if (!convert || !PeriodTermFromCode(periodCode, term))
        return false;
    // Packs a date and time as KlineTimeOf does, but cuts off fractions instead of rounding. The
    // same lambda serves both series, so their terms can be compared.
    auto dateTime = [](double d, double t) {
        return static_cast<unsigned long long>(static_cast<long long>(d)) * 1000000000ULL +
               static_cast<unsigned long long>(static_cast<long long>(t)) * 1000ULL;
    };
    unsigned long long own = convert(dateTime(date, time), term);
    while (cursor < otherDates.size()) {
        // A bar beyond the end of the times counts as time 0.
        double otherTime = cursor < otherTimes.size() ? otherTimes[cursor].GetValue() : 0.0;
        unsigned long long other =
            convert(dateTime(otherDates[cursor].GetValue(), otherTime), term);
        // The cursor stays on the match because several fine bars can fall into one coarse bar:
        // own terms 1, 1, 2 against 1, 2 give cursors 0, 0, 1.
        if (other == own)
            return true;
        // An older bar is passed for good, since later calls ask for the same term or a later one.
        if (other < own) {
            ++cursor;
            continue;
        }
        // The other series has no bar for this term. The cursor is kept, as this later bar may
        // match one of the next calls.
        return false;
    }
    return false;
}

// NAME.LINE#PERIOD: the named line of another formula, computed in that period by the
// owning calculator's period calculator and aligned to this formula's bars.
int operateReference(COperateNodeElement* node, CFormulaCalcItem* item, CCalcDataInfo* out)
{
    if (!node || !item || !out || !node->m_data)
        return 0;
    const NodeArray* arguments = node->m_data->GetArguments();
    std::string formulaName = node->m_data->GetText();
    // Gives an empty string when the argument is absent, null or not a string node, so the names
    // below need no separate checks.
    auto textAt = [&](size_t i) {
        if (!arguments || i >= arguments->size())
            return std::string();
        const COperateNodeElement* argument = (*arguments)[i];
        return argument && argument->m_id == NODE_STRING && argument->m_data
                   ? argument->m_data->GetText()
                   : std::string();
    };
    // Argument 0 is the line and argument 1 the period; numbers from argument 2 on are parameters
    // for the referenced formula.
    std::string lineName = textAt(0), periodName = textAt(1);
    // A negative code means the name was not recognised. DEFAULT is then taken as this formula's
    // own period, and any other name fails the reference.
    short period = PeriodCodeFromName(periodName);
    if (period < 0 && periodName == "DEFAULT")
        period = item->GetPeriod();
    if (period < 0)
        return 0;
    // References are checked for cycles when formulas compile; the depth bound keeps a cycle
    // that slipped past (formulas changed on disk) from recursing without end.
    static thread_local int depth = 0;
    // Counts the references now running on this thread: eight may be open at once and the ninth is
    // refused before the guard below counts it.
    if (depth >= 8) {
        MXLOG_ERROR(FormulaLogger(),
                    "formula reference %s.%s nests deeper than 8 formulas; treated as a cycle",
                    formulaName.c_str(), lineName.c_str());
        return 0;
    }
    // Lowers the depth on every way out, early returns and exceptions included; a missed decrement
    // would in time make this thread refuse all references.
    struct DepthGuard {
        DepthGuard() { ++depth; }
        ~DepthGuard() { --depth; }
    } guard;
    IFormulaCalc* calculator = item->GetPeriodCalc(period);
    if (!calculator)
        return 0;
    std::vector<double> values;
    for (size_t i = 2; arguments && i < arguments->size(); ++i) {
        const COperateNodeElement* argument = (*arguments)[i];
        // Arguments that are not number nodes are skipped and later ones move up: 5, a string, 7
        // gives the values 5 and 7.
        if (argument && argument->m_id == NODE_NUMBER && argument->m_data)
            values.push_back(argument->m_data->GetValue());
    }
    if (!calculator->AddFormula(formulaName, 1, values))
        return 0;
    // The formula must have been added first, and it is recalculated on each evaluation of the
    // reference before its line is read.
    calculator->Recalc(formulaName, 1);
    CCalcValueArray cells;
    calculator->GetLineData(formulaName, lineName, cells);
    // A line without cells is no error: the reference succeeds and out is left as it came in.
    // Missing keyed dates or times are treated the same way below.
    if (cells.empty())
        return 1;
    const CCalcValueArray& dates = item->GetKeyedData(KEY_DATE);
    const CCalcValueArray& times = item->GetKeyedData(KEY_TIME);
    const CCalcValueArray* otherDates = calculator->GetKeyedData(KEY_DATE);
    const CCalcValueArray* otherTimes = calculator->GetKeyedData(KEY_TIME);
    if (!otherDates || !otherTimes)
        return 1;
    // The result has one cell per bar of this formula, whatever the length of the other line.
    out->SetSize(static_cast<int>(dates.size()));
    // Kept across the loop, so the two series are walked side by side once instead of being
    // searched from the start for each bar.
    size_t cursor = 0;
    for (size_t e = 0; e < dates.size(); ++e) {
        double time = e < times.size() ? times[e].GetValue() : 0.0;
        // A bar without a counterpart is not written. The second test is needed because the line
        // may have fewer cells than its calculator has dates.
        if (AlignToPeriodBar(dates[e].GetValue(), time, *otherDates, *otherTimes, period, cursor) &&
            cursor < cells.size())
            out->SetValueAt(static_cast<int>(e), cells[cursor].GetValue());
    }
    return 1;
}

} // namespace formula
