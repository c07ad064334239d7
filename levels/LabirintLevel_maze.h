// The mouse game's maze: 18 columns by 12 rows grown by hunt-and-kill from the bottom-left cell,
// so every cell is reachable along exactly one path, then turned into the wall codes a run reads.
//
// Cells are row-major (index col + 18 * row), row 0 at the bottom. During generation a cell holds
// passage bits; after it, a wall code whose decimal digits say which sides are open.
#pragma once

#include <array>

namespace eng {
class Random;
}

class LabirintMaze {
  public:
    static constexpr int kCols = 18;
    static constexpr int kRows = 12;
    static constexpr int kCells = kCols * kRows;

    // Passage bits, also used for the free directions of the current cell.
    static constexpr int kAbove = 1;  // towards row + 1
    static constexpr int kRight = 2;  // towards col + 1
    static constexpr int kBelow = 4;  // towards row - 1
    static constexpr int kLeft = 8;   // towards col - 1

    // Decimal digits of a wall code: the side is open when its digit is 1, a wall when 0.
    static constexpr int kCodeAbove = 1;
    static constexpr int kCodeRight = 10;
    static constexpr int kCodeBelow = 100;
    static constexpr int kCodeLeft = 1000;

    static int index(int row, int col) { return col + kCols * row; }
    static bool inside(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }

    // Builds a new maze from the shared generator (one draw per passage) and its wall codes.
    void gen_lab(eng::Random& rng);

    // ---- the generator's steps ----
    // One of the current cell's free directions, chosen uniformly in the order above, right,
    // below, left.
    int selectDirection(eng::Random& rng) const;
    // Opens the passage in that direction and steps through it.
    void moveInDirection(int dir);
    // The free directions of the current cell: neighbours inside the grid not yet visited.
    void investigateCurrentPosition();
    // Scans on from the hunt position for a visited cell with a free direction and makes it the
    // current cell; false if the scan ran off the grid.
    bool jumpToNewPos();
    // Fills the wall codes from the passage bits.
    void displayMaze();

    bool visited(int row, int col) const { return cells[index(row, col)] != 0; }
    int wallCode(int row, int col) const { return walls[index(row, col)]; }
    // digit is one of the kCode* constants.
    bool hasWall(int row, int col, int digit) const { return wallCode(row, col) / digit % 10 == 0; }

    std::array<int, kCells> cells{};  // passage bits
    std::array<int, kCells> walls{};  // wall codes
    int cur_col = 0, cur_row = 0;
    int remaining = 0;
    int free_dirs = 0;  // passage bits of the unvisited neighbours
    int free_count = 0;
    int hunt_col = 0, hunt_row = 0;
};
