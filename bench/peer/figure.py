"""The method comparison's picture for problem A at N = 16384, drawn with
matplotlib as a teacher would draw it instead: four panels (Euler, Runge,
Heun, Runge-Kutta) with the exact solution, the numerical polyline and the
end-error bar, and the panel of errors beside them, saved as a PNG of the
program's screen size."""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

N = 16384
T0, T1 = 0.0, 1.0


def f(t):
    return np.pi * np.sin(np.pi * t) + 0.125


def exact(t):
    return -np.cos(np.pi * t) + 0.125 * t + 1


def solve(method):
    """The nodes of one method; f depends on t alone, so each step is a sum."""
    t = np.linspace(T0, T1, N + 1)
    h = (T1 - T0) / N
    a = t[:-1]
    if method == "Euler (1,1)":
        incr = h * f(a)
    elif method == "Runge (2,2)":
        incr = h * f(a + h / 2)
    elif method == "Heun (3,3)":
        incr = h / 4 * (f(a) + 3 * f(a + 2 * h / 3))
    else:
        mid = f(a + h / 2)
        incr = h / 6 * (f(a) + 4 * mid + f(a + h))
    y = np.concatenate(([exact(T0)], exact(T0) + np.cumsum(incr)))
    return t, y


def main(out):
    methods = ["Euler (1,1)", "Runge (2,2)", "Heun (3,3)", "Runge-Kutta (4,4)"]
    fig = plt.figure(figsize=(6.4, 3.5), dpi=100)
    fig.suptitle("A:  y' = pi*sin(pi*t) + 1/8  -  %d krokow" % N, fontsize=8)
    grid = fig.add_gridspec(2, 3, width_ratios=[1, 1, 0.6], hspace=0.6)
    curve_t = np.linspace(T0, T1, 101)
    lines = ["BLAD w p. koncowym", "MET.  y-ydokl"]
    worst = []
    for k, name in enumerate(methods):
        ax = fig.add_subplot(grid[k // 2, k % 2])
        t, y = solve(name)
        dy = y - exact(t)
        ax.plot(curve_t, exact(curve_t), color="c", linewidth=3)
        ax.plot(t, y, color="y", linewidth=1)
        ax.plot([T1, T1], [y[-1], exact(T1)], color="r", linewidth=3)
        ax.set_title("%d.  %s" % (k + 1, name), fontsize=7)
        ax.set_xlabel("t", fontsize=6)
        ax.set_ylabel("y", fontsize=6)
        ax.tick_params(labelsize=6)
        ax.grid(True, linestyle=":")
        lines.append("%d. %12.7f" % (k + 1, dy[-1]))
        i = int(np.argmax(np.abs(dy)))
        worst.append("%d. t %10.5f\n  dy %10.5f" % (k + 1, t[i], dy[i]))
    panel = fig.add_subplot(grid[:, 2])
    panel.axis("off")
    panel.text(0, 1, "\n".join(lines + ["", "MAX BLAD w wezlach"] + worst), fontsize=6, va="top", family="monospace")
    fig.savefig(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "figure.png")
