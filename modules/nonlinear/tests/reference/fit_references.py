#!/usr/bin/env python3
"""Reference fits for the nonlinear estimation tests, in plain Python.

Least squares by Gauss-Newton (standard errors from s^2 (J'J)^-1 with
s^2 = RSS / (N - n), and from the exact Hessian of the sum of squares,
s^2 (J'J - sum r_i f_i'')^-1, which is what the program inverts); logit and
probit by Newton-Raphson on the exact log-likelihood (standard errors from
the inverse of the observed information). Prints the fixtures and the values
the tests compare with.
"""
import csv
import math
import os


def solve(a, b):
    n = len(b)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for k in range(n):
        p = max(range(k, n), key=lambda r: abs(m[r][k]))
        m[k], m[p] = m[p], m[k]
        for r in range(n):
            if r != k:
                f = m[r][k] / m[k][k]
                for c in range(k, n + 1):
                    m[r][c] -= f * m[k][c]
    return [m[i][n] / m[i][i] for i in range(n)]


def inverse(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def gauss_newton(f, jac, x, y, p):
    for _ in range(200):
        r = [yi - f(xi, p) for xi, yi in zip(x, y)]
        J = [jac(xi, p) for xi in x]
        n = len(p)
        jtj = [[sum(J[k][i] * J[k][j] for k in range(len(x))) for j in range(n)] for i in range(n)]
        jtr = [sum(J[k][i] * r[k] for k in range(len(x))) for i in range(n)]
        d = solve(jtj, jtr)
        p = [pi + di for pi, di in zip(p, d)]
        if max(abs(di) for di in d) < 1e-14:
            break
    rss = sum((yi - f(xi, p)) ** 2 for xi, yi in zip(x, y))
    J = [jac(xi, p) for xi in x]
    n = len(p)
    jtj = [[sum(J[k][i] * J[k][j] for k in range(len(x))) for j in range(n)] for i in range(n)]
    cov = inverse(jtj)
    s2 = rss / (len(x) - n)
    return p, rss, [math.sqrt(s2 * cov[i][i]) for i in range(n)]


def hessian_errors(f, jac, hess, x, y, p):
    """Standard errors from the exact Hessian of the sum of squares at p."""
    n = len(p)
    r = [yi - f(xi, p) for xi, yi in zip(x, y)]
    J = [jac(xi, p) for xi in x]
    H = [[sum(J[k][i] * J[k][j] - r[k] * hess(x[k], p)[i][j] for k in range(len(x))) for j in range(n)]
         for i in range(n)]
    cov = inverse(H)
    s2 = sum(ri * ri for ri in r) / (len(x) - n)
    return [math.sqrt(s2 * cov[i][i]) for i in range(n)]


def phi(z):
    return 0.5 * math.erfc(-z / math.sqrt(2.0))


def density(z):
    return math.exp(-0.5 * z * z) / math.sqrt(2.0 * math.pi)


def binary_ml(x, y, link):
    b = [0.0, 0.0]
    for _ in range(100):
        g = [0.0, 0.0]
        h = [[0.0, 0.0], [0.0, 0.0]]
        for xi, yi in zip(x, y):
            v = [1.0, xi]
            eta = b[0] + b[1] * xi
            if link == "logit":
                p = 1.0 / (1.0 + math.exp(-eta))
                w1 = yi - p
                w2 = p * (1 - p)
            else:
                p = phi(eta)
                d = density(eta)
                w1 = d * (yi - p) / (p * (1 - p))
                # observed information of the probit log-likelihood
                a = yi * (d * (eta * p + d) / p ** 2) + (1 - yi) * (d * (d - eta * (1 - p)) / (1 - p) ** 2)
                w2 = a
            for i in range(2):
                g[i] += w1 * v[i]
                for j in range(2):
                    h[i][j] += w2 * v[i] * v[j]
        d = solve(h, g)
        b = [bi + di for bi, di in zip(b, d)]
        if max(abs(di) for di in d) < 1e-14:
            break
    ll = 0.0
    for xi, yi in zip(x, y):
        eta = b[0] + b[1] * xi
        p = 1.0 / (1.0 + math.exp(-eta)) if link == "logit" else phi(eta)
        ll += yi * math.log(p) + (1 - yi) * math.log(1 - p)
    cov = inverse(h)
    return b, -ll, [math.sqrt(cov[i][i]) for i in range(2)]


def main():
    # Exponential growth: y = 5 + exp(0.3 + 0.12 x) + 0.4 sin(2.1 i).
    x = list(range(20))
    y = [5 + math.exp(0.3 + 0.12 * i) + 0.4 * math.sin(2.1 * i) for i in x]
    print("growth y =", [float("%.6f" % v) for v in y])
    y = [float("%.6f" % v) for v in y]
    p, rss, se = gauss_newton(lambda xi, p: p[0] + math.exp(p[1] + p[2] * xi),
                              lambda xi, p: [1.0, math.exp(p[1] + p[2] * xi), xi * math.exp(p[1] + p[2] * xi)],
                              x, y, [4.0, 0.5, 0.1])
    print("growth estimates", p, "rss", rss, "se", se)

    def growth_hess(xi, p):
        e = math.exp(p[1] + p[2] * xi)
        return [[0.0, 0.0, 0.0], [0.0, e, xi * e], [0.0, xi * e, xi * xi * e]]

    print("growth se from the Hessian", hessian_errors(lambda xi, p: p[0] + math.exp(p[1] + p[2] * xi),
                                                         lambda xi, p: [1.0, math.exp(p[1] + p[2] * xi),
                                                                        xi * math.exp(p[1] + p[2] * xi)],
                                                         growth_hess, x, y, p))
    tss = sum((v - sum(y) / len(y)) ** 2 for v in y)
    print("growth pv", 1 - rss / tss)

    # Binary outcome: 40 cases, x from -2 to 2, y from a fixed pattern.
    xb = [round(-2 + 4 * i / 39, 4) for i in range(40)]
    yb = []
    for i, xi in enumerate(xb):
        u = (math.sin(i * 12.9898) * 43758.5453) % 1.0
        yb.append(1 if u < 1.0 / (1.0 + math.exp(-(0.5 + 1.2 * xi))) else 0)
    print("binary x =", xb)
    print("binary y =", yb)
    for link in ("logit", "probit"):
        b, loss, se = binary_ml(xb, yb, link)
        n1 = sum(yb)
        n0 = len(yb) - n1
        ll0 = -(n0 * math.log(n0 / 40) + n1 * math.log(n1 / 40))
        chi = 2 * (ll0 - loss)
        print(link, "estimates", b, "loss", loss, "se", se, "n0", n0, "ll0", ll0, "chi", chi,
              "p", math.erfc(math.sqrt(chi / 2)))

    # A user model, Michaelis-Menten on 12 points: rate = VM conc / (K + conc).
    conc = [0.02, 0.02, 0.06, 0.06, 0.11, 0.11, 0.22, 0.22, 0.56, 0.56, 1.10, 1.10]
    rate = [76, 47, 97, 107, 123, 139, 159, 152, 191, 201, 207, 200]
    p, rss, se = gauss_newton(lambda c, p: p[0] * c / (p[1] + c),
                              lambda c, p: [c / (p[1] + c), -p[0] * c / (p[1] + c) ** 2], conc, rate, [200.0, 0.1])
    print("mm estimates", p, "rss", rss, "se", se)
    print("mm se from the Hessian",
          hessian_errors(lambda c, p: p[0] * c / (p[1] + c), lambda c, p: [c / (p[1] + c), -p[0] * c / (p[1] + c) ** 2],
                         lambda c, p: [[0.0, -c / (p[1] + c) ** 2], [-c / (p[1] + c) ** 2, 2 * p[0] * c / (p[1] + c) ** 3]],
                         conc, rate, p))

    # The bundled INFERT data: CASE on SPONTAN and INDUCED, and on SPONTAN
    # alone, by logit and probit (Newton-Raphson with the observed information).
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "../../../../examples/data/infert.csv")) as f:
        rows = list(csv.DictReader(f))
    yi = [float(r["case"]) for r in rows]
    for columns in (["spontaneous", "induced"], ["spontaneous"]):
        xi = [[1.0] + [float(r[c]) for c in columns] for r in rows]
        for link in ("logit", "probit"):
            b, loss, se = binary_ml_general(xi, yi, link)
            print("infert", link, columns, "estimates", b, "-2 log L", 2 * loss, "se", se)


def binary_ml_general(x, y, link):
    """Binary ML for any design matrix x (rows with the constant first)."""
    n = len(x[0])
    b = [0.0] * n
    for _ in range(100):
        g = [0.0] * n
        h = [[0.0] * n for _ in range(n)]
        for v, yi in zip(x, y):
            eta = sum(bi * vi for bi, vi in zip(b, v))
            if link == "logit":
                p = 1.0 / (1.0 + math.exp(-eta))
                w1, w2 = yi - p, p * (1 - p)
            else:
                p, d = phi(eta), density(eta)
                w1 = d * (yi - p) / (p * (1 - p))
                w2 = yi * (d * (eta * p + d) / p ** 2) + (1 - yi) * (d * (d - eta * (1 - p)) / (1 - p) ** 2)
            for i in range(n):
                g[i] += w1 * v[i]
                for j in range(n):
                    h[i][j] += w2 * v[i] * v[j]
        d = solve(h, g)
        b = [bi + di for bi, di in zip(b, d)]
        if max(abs(di) for di in d) < 1e-14:
            break
    loss = 0.0
    for v, yi in zip(x, y):
        eta = sum(bi * vi for bi, vi in zip(b, v))
        p = 1.0 / (1.0 + math.exp(-eta)) if link == "logit" else phi(eta)
        loss -= yi * math.log(p) + (1 - yi) * math.log(1 - p)
    cov = inverse(h)
    return b, loss, [math.sqrt(cov[i][i]) for i in range(n)]


main()
