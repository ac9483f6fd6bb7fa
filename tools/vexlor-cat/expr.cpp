// Exact factor expressions: the definitions of units as written in their standards
// (0.3048*12, 5/9, 1852/3600, 273.15-32*5/9), evaluated in extended precision and rounded
// once to double, so that a factor is as close to its definition as a double can be.
#include "catsource.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<long double>::digits >= 64,
              "factor expressions need a long double with at least a 64-bit significand");

static const long double EX_PI = 3.141592653589793238462643383279502884L;

// The deepest nesting of parentheses and signs an expression may have; each level is a
// call of the parser, so an unbounded depth would overflow the stack.
static const int EX_MAX_DEPTH = 100;

struct ExParser                     // a cursor over one expression
{
    const char *text;
    size_t      pos;
    char       *err;                // the first fault found; empty while none
    size_t      errSize;
    int         depth;              // parentheses and signs open around pos
};

static int ExFail(ExParser *p, const char *what)
{
    if (p->err && p->errSize && !p->err[0])
        snprintf(p->err, p->errSize, "%s at '%s'", what, p->text + p->pos);
    return 1;
}

static char ExPeek(const ExParser *p)
{
    return p->text[p->pos];
}

static int ExExpr(ExParser *p, long double *v);

// The length of the decimal number at s (digits, an optional fraction, an optional
// exponent), 0 when s does not begin with one.
static size_t ExNumberLength(const char *s)
{
    size_t n = 0, digits = 0;
    while (s[n] >= '0' && s[n] <= '9')
        n++, digits++;
    if (s[n] == '.')
    {
        n++;
        while (s[n] >= '0' && s[n] <= '9')
            n++, digits++;
    }
    if (digits == 0)
        return 0;
    if (s[n] == 'e' || s[n] == 'E')
    {
        size_t e = n + 1;
        if (s[e] == '+' || s[e] == '-')
            e++;
        if (s[e] >= '0' && s[e] <= '9')
        {
            while (s[e] >= '0' && s[e] <= '9')
                e++;
            n = e;
        }
    }
    return n;
}

static int ExPrimary(ExParser *p, long double *v)
{
    const char *s = p->text + p->pos;
    if (*s == '(')
    {
        if (p->depth >= EX_MAX_DEPTH)
            return ExFail(p, "expression nested too deeply");
        p->pos++;
        p->depth++;
        int rc = ExExpr(p, v);
        p->depth--;
        if (rc)
            return 1;
        if (ExPeek(p) != ')')
            return ExFail(p, "missing ')'");
        p->pos++;
        return 0;
    }
    if (strncmp(s, "pi", 2) == 0)
    {
        p->pos += 2;
        *v = EX_PI;
        return 0;
    }
    size_t n = ExNumberLength(s);
    if (n == 0)
        return ExFail(p, "expected a number");
    char buf[128];
    if (n >= sizeof buf)
        return ExFail(p, "number too long");
    memcpy(buf, s, n);
    buf[n] = 0;
    errno = 0;
    *v = strtold(buf, nullptr);
    if (!std::isfinite(*v) || errno == ERANGE)
        return ExFail(p, "number out of range");
    p->pos += n;
    return 0;
}

// primary ['^' integer]: the power is an integer with an optional sign.
static int ExPower(ExParser *p, long double *v)
{
    if (ExPrimary(p, v))
        return 1;
    if (ExPeek(p) != '^')
        return 0;
    p->pos++;
    const char *s = p->text + p->pos;
    char *end = nullptr;
    errno = 0;
    long power = strtol(s, &end, 10);
    if (end == s || (*s != '-' && *s != '+' && (*s < '0' || *s > '9')))
        return ExFail(p, "expected an integer power");
    if (errno || power > 4096 || power < -4096)
        return ExFail(p, "power out of range");
    p->pos += (size_t)(end - s);
    long double base = *v, r = 1.0L;
    for (long i = 0; i < (power < 0 ? -power : power); i++)
        r *= base;
    if (!std::isfinite(r) || (base != 0.0L && r == 0.0L))
        return ExFail(p, "power out of range");
    *v = power < 0 ? 1.0L / r : r;
    return 0;
}

static int ExUnary(ExParser *p, long double *v)
{
    char c = ExPeek(p);
    if (c == '-' || c == '+')
    {
        if (p->depth >= EX_MAX_DEPTH)
            return ExFail(p, "expression nested too deeply");
        p->pos++;
        p->depth++;
        int rc = ExUnary(p, v);
        p->depth--;
        if (rc)
            return 1;
        if (c == '-')
            *v = -*v;
        return 0;
    }
    return ExPower(p, v);
}

static int ExTerm(ExParser *p, long double *v)
{
    if (ExUnary(p, v))
        return 1;
    for (;;)
    {
        char op = ExPeek(p);
        if (op != '*' && op != '/')
            return 0;
        p->pos++;
        long double rhs;
        if (ExUnary(p, &rhs))
            return 1;
        if (op == '/' && rhs == 0.0L)
            return ExFail(p, "division by zero");
        long double lhs = *v;
        *v = op == '*' ? lhs * rhs : lhs / rhs;
        if (*v == 0.0L && lhs != 0.0L && rhs != 0.0L)
            return ExFail(p, "value too small for a double");
    }
}

static int ExExpr(ExParser *p, long double *v)
{
    if (ExTerm(p, v))
        return 1;
    for (;;)
    {
        char op = ExPeek(p);
        if (op != '+' && op != '-')
            return 0;
        p->pos++;
        long double rhs;
        if (ExTerm(p, &rhs))
            return 1;
        *v = op == '+' ? *v + rhs : *v - rhs;
    }
}

// "bits:" and 16 hex digits: a double given by its bits, for values no expression gives.
static int ExBits(const char *hex, double *value)
{
    uint64_t bits = 0;
    int n = 0;
    for (; hex[n]; n++)
    {
        char c = hex[n];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0 || n >= 16)
            return 1;
        bits = (bits << 4) | (uint64_t)d;
    }
    if (n != 16)
        return 1;
    memcpy(value, &bits, sizeof *value);
    return 0;
}

int EvalFactorExpr(const char *text, double *value, char *err, size_t errSize)
{
    if (err && errSize)
        err[0] = 0;
    if (strncmp(text, "bits:", 5) == 0)
    {
        if (ExBits(text + 5, value))
        {
            if (err && errSize)
                snprintf(err, errSize, "expected 16 hex digits after 'bits:'");
            return 1;
        }
        return 0;
    }
    // A lone number is rounded straight to double: going through long double first
    // could round twice.
    const char *s = text + (text[0] == '-' ? 1 : 0);
    size_t n = ExNumberLength(s);
    if (n > 0 && s[n] == 0)
    {
        double d = 0;
        auto res = std::from_chars(text, s + n, d);
        if (res.ec == std::errc() && res.ptr == s + n && (d == 0 || std::fpclassify(d) == FP_NORMAL))
        {
            *value = d;
            return 0;
        }
    }

    ExParser p = {text, 0, err, errSize, 0};
    long double v = 0;
    if (text[0] == 0)
        return ExFail(&p, "empty expression");
    if (ExExpr(&p, &v))
        return 1;
    if (ExPeek(&p) != 0)
        return ExFail(&p, "unexpected character");
    double d = (double)v;
    if (!std::isfinite(d))
        return ExFail(&p, "value out of the range of a double");
    // A factor too small for a normal double would convert as 0 or with lost digits.
    if (v != 0.0L && std::fpclassify(d) != FP_NORMAL)
        return ExFail(&p, "value too small for a double");
    *value = d;
    return 0;
}

int FormatFactor(double value, char *buf, size_t size)
{
    if (size == 0)
        return 0;
    // Subnormals too: as decimals they would read back as "too small for a double".
    if (!std::isfinite(value) || std::fpclassify(value) == FP_SUBNORMAL)
    {
        uint64_t bits;
        memcpy(&bits, &value, sizeof bits);
        return snprintf(buf, size, "bits:%016" PRIx64, bits);
    }
    auto res = std::to_chars(buf, buf + size - 1, value);
    if (res.ec != std::errc())
    {
        buf[0] = 0;
        return 0;
    }
    *res.ptr = 0;
    return (int)(res.ptr - buf);
}
