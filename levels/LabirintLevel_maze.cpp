/*
 * Carves a maze by random walk and turns it into wall codes. gen_lab repeats one cycle: carve a
 * step, list the new cell's free neighbours and, at a dead end, hunt for a visited cell that still
 * has one. The steps share the current cell, its free directions and the hunt position, so
 * free_dirs must describe the current cell whenever selectDirection runs.
 */
#include "levels/LabirintLevel_maze.h"

#include "engine/random.h"

namespace {

struct Direction {
    int bit;
    int dcol, drow;
    int opposite;
};
// The fixed order in which free directions are listed and chosen from.
constexpr Direction kDirections[] = {
    {LabirintMaze::kAbove, 0, 1, LabirintMaze::kBelow},
    {LabirintMaze::kRight, 1, 0, LabirintMaze::kLeft},
    {LabirintMaze::kBelow, 0, -1, LabirintMaze::kAbove},
    {LabirintMaze::kLeft, -1, 0, LabirintMaze::kRight},
};

struct OpenSide {
    int bit;
    int digit;
};
constexpr OpenSide kOpenSides[] = {
    {LabirintMaze::kAbove, LabirintMaze::kCodeAbove},
    {LabirintMaze::kRight, LabirintMaze::kCodeRight},
    {LabirintMaze::kBelow, LabirintMaze::kCodeBelow},
    {LabirintMaze::kLeft, LabirintMaze::kCodeLeft},
};

const Direction& directionOf(int bit) {
    for (const Direction& d : kDirections)
        if (d.bit == bit) return d;
    return kDirections[0];
}

}  // namespace

void LabirintMaze::gen_lab(eng::Random& rng) {
    cells.fill(0);
    cur_col = cur_row = 0;
    free_dirs = kAbove | kRight;
    free_count = 2;
    // 216 cells joined without a loop need 215 passages, and each turn of the loop carves one.
    remaining = kCells - 1;
    hunt_col = hunt_row = 0;
    for (;;) {
        moveInDirection(selectDirection(rng));
        investigateCurrentPosition();
        // One passage per cell after the first: the last one has just been carved.
        if (remaining-- <= 1) break;
        if (free_count > 0) continue;
        if (!jumpToNewPos()) break;
    }
    displayMaze();
}

// Needs free_count to be at least 1 and equal to the number of bits in free_dirs; otherwise the
// draw could pick an entry that was not filled.
int LabirintMaze::selectDirection(eng::Random& rng) const {
    int listed[4];
    int n = 0;
    for (const Direction& d : kDirections)
        if (free_dirs & d.bit) listed[n++] = d.bit;
    return listed[rng.intIn(0, free_count - 1)];
}

// Marks the passage in both cells, so neighbours agree about their shared side. The bits also make
// both cells count as visited.
void LabirintMaze::moveInDirection(int dir) {
    const Direction& d = directionOf(dir);
    cells[index(cur_row, cur_col)] |= d.bit;
    cur_col += d.dcol;
    cur_row += d.drow;
    cells[index(cur_row, cur_col)] |= d.opposite;
}

void LabirintMaze::investigateCurrentPosition() {
    free_dirs = 0;
    free_count = 0;
    for (const Direction& d : kDirections) {
        const int row = cur_row + d.drow, col = cur_col + d.dcol;
        if (!inside(row, col) || visited(row, col)) continue;
        free_dirs |= d.bit;
        ++free_count;
    }
}

// Each cell before the hunt position is visited and has no free neighbour, and neither fact can
// change, so the scan need not go back.
bool LabirintMaze::jumpToNewPos() {
    for (int row = hunt_row; row < kRows; ++row) {
        for (int col = row == hunt_row ? hunt_col : 0; col < kCols; ++col) {
            cur_col = col;
            cur_row = row;
            investigateCurrentPosition();
            if (visited(row, col) && free_count > 0) {
                hunt_col = col;
                hunt_row = row;
                return true;
            }
        }
        hunt_col = 0;
        hunt_row = row + 1;
    }
    return false;
}

void LabirintMaze::displayMaze() {
    for (int i = 0; i < kCells; ++i) {
        int code = 0;
        // Passages above and to the left, bits 1 and 8, give the code 1001.
        for (const OpenSide& s : kOpenSides)
            if (cells[i] & s.bit) code += s.digit;
        walls[i] = code;
    }
}
