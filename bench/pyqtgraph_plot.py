#!/usr/bin/python3
"""A plot of a file in a pyqtgraph window, as its documentation recommends
for large data sets: peak downsampling chosen automatically and clipping to
the view, with the zoom box of the rectangle mouse mode. Run by
bench/vs_peers.py as a peer of lumigraf.

Usage: pyqtgraph_plot.py KIND FILE WIDTHxHEIGHT
KIND: ascii2, ascii4 or mixed (columns read with numpy.loadtxt, the first
two plotted) or binary (a 32-bit field count and rows of doubles, read with
numpy.fromfile). The curve is magenta, one pixel wide, without smoothing.
The key M does what the plot's A button does: back to the whole data."""

import sys

import numpy as np
import pyqtgraph as pg
from pyqtgraph.Qt import QtGui


def load(kind, path):
    if kind == "binary":
        with open(path, "rb") as f:
            fields = int(np.fromfile(f, dtype=np.int32, count=1)[0])
            values = np.fromfile(f, dtype=np.float64).reshape(-1, fields)
        return values[:, 0], values[:, 1]
    columns = np.loadtxt(path, usecols=(0, 1), unpack=True)
    return columns[0], columns[1]


def main():
    kind, path, size = sys.argv[1:4]
    width, height = (int(v) for v in size.split("x"))
    app = pg.mkQApp("pyqtgraph")
    x, y = load(kind, path)
    win = pg.PlotWidget(title=None)
    win.setWindowTitle("pyqtgraph")
    item = win.getPlotItem()
    item.setDownsampling(auto=True, mode="peak")
    item.setClipToView(True)
    item.getViewBox().setMouseMode(pg.ViewBox.RectMode)
    item.plot(x, y, pen=pg.mkPen((255, 0, 255), width=1))
    shortcut = QtGui.QShortcut(QtGui.QKeySequence("M"), win)
    shortcut.activated.connect(item.autoBtnClicked)
    win.resize(width, height)
    win.move(0, 0)
    win.show()
    sys.exit(app.exec())


if __name__ == "__main__":
    main()
