// What the three value read-outs share: the data under a window position
// (through the view), the texts they write into the values window, the
// search cursors of the two function read-outs, the XOR figures across the
// plot window and whether they are still on the screen, the report of a
// failed pointer query, and the loop that runs a read-out with what differs
// between them, which waits for the gesture's events.
//
// Every read-out first erases the figures of all three (an XOR figure drawn
// twice is gone), and a repaint of the plot window removes them all: a
// figure counts as on the screen while its read-out's flag is set and no
// repaint has happened since it was drawn (draw_plot.h counts repaints).
#pragma once

#include "records.h"

#include <string>

// The data coordinate of plot p along axis k (0 x, 1 y) at window position
// pos, at the current zoom level.
double window_to_data(const Plot *plot, int p, int k, int pos);
// "%15.15g %15.15g = (%s X, %s Y )" with the two values and the labels of the
// plot's x and y fields.
std::string value_text(const Plot *plot, int p, double x, double y);
// "%s X  %s Y is a phase plot. Try the right mouse." with the plot's labels.
std::string phase_text(const Plot *plot, int p);

// The search cursors of a function read-out, one pair a plot (the x record
// and the y record of the same index), made on the first call at the start
// records of the zoom level current then and left alone afterwards. A
// cursor's neighbours are the records before and after it in its field's
// array, from the first record to the last of the x field (both fields of a
// plot hold as many).
void start_cursors(Plot *plot, Data **&dx, Data **&dy);
// The blocks of the fields moved (the live view grew them): every cursor
// made so far is moved to the record of its index in its field's block now.
// old_data[f] is the block field f had before.
void records_moved(const Plot *plot, Data *const *old_data);
// Moves the cursor pair of plot p (*dx in the x field, *dy in the y field, at
// the same index) to the last record whose x is at most X, or to the first
// record when X lies below all of them. The x field must increase; records
// whose x is not a number are walked past. Past a few records the walk
// passes whole blocks of records, or searches by halves (cursor_walk,
// visible_records.h), so a step costs nearly the same at any number of
// records.
void walk_cursors(const Plot *plot, int p, Data **dx, Data **dy, double X);
// Whether X lies outside the data of plot p for the cursor a that
// walk_cursors left: left of the first record, or at or beyond the last. The
// read-outs then show that end point itself; otherwise a + 1 is a record.
bool outside_data(const Plot *plot, int p, const Data *a, double X);

// Reports a failed pointer query when failed is non-zero (the result of
// get_pointer_postion, draw_zoom_box.h), on standard error as prefix
// followed by "can't get pointer position: file MODULE line LINE"; true when
// the query succeeded.
bool pointer_answered(int failed, const char *prefix, const char *module, int line);

// XOR lines across the plot window of width x height: the column x from row 0
// to height - 1, the row y from column 0 to width - 1; lines outside the
// window are not drawn.
void xor_column(Win *win, int x, unsigned width, unsigned height);
void xor_row(Win *win, int y, unsigned width, unsigned height);

// The place of each read-out's figure in the order in which every read-out
// erases them.
enum FigureSlot { FUNCTION_FIGURE, POINT_FIGURE, TRUE_FUNCTION_FIGURE, FIGURE_SLOTS };

// One read-out, as the shared loop runs it. The functions are the
// read-out's own; x and y are the pointer's position in the plot window of
// width x height, as the read-out's query gave it.
struct ReadOutKind {
    FigureSlot slot;
    int *shown;   // the read-out's flag: 1 while its figure is on the screen
    int *column;  // the column of the figure's vertical line
    int *row;     // the row of its horizontal line; null when it has none
    // The pointer query, reporting its own failure.
    bool (*query)(Win *win, int &x, int &y);
    // The first figure and texts, once every figure is erased.
    void (*begin)(Win *win, Plot *plot, int x, int y, unsigned width, unsigned height);
    // One move of the pointer; first on the first move after begin.
    void (*follow)(Win *win, Plot *plot, int x, int y, unsigned width, unsigned height, bool first);
    // After the closing button, before the figure counts as shown; may be null.
    void (*end)();
};

// Runs a read-out until a press or release of button: measures the plot
// window, queries the pointer, erases every figure, then begin, and follow
// after each button or motion event of the plot window (other events stay
// queued). A failed query ends it at once, its figure not counted as shown.
// r must live as long as the process.
void run_read_out(Win *win, Plot *plot, const ReadOutKind &r, unsigned button);
// Erases the read-out's figure if it is still on the screen (its flag is
// set and no repaint has happened since it was drawn): each of its lines is
// drawn again where it lies inside the width x height window. Then clears
// the flag.
void erase_figure(Win *win, const ReadOutKind &r, unsigned width, unsigned height);

// Draws every figure still on the screen once more, in the width x height
// window, leaving the flags as they are: the live view (--watch) does it
// before and after it draws new segments onto the window, so that the
// figures stay on top and are erased as they were drawn.
void xor_figures_again(Win *win, unsigned width, unsigned height);
