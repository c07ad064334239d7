// The mouse maze played headless: the maze every visit builds and the cheese laid in it, where a
// tap sends the mouse (walls, diagonals, margins), its turns, the cheese it collects on the way,
// the seconds, the time counted into points, the panel, and whole games solved from the maze.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/level_registry.h"
#include "engine/director.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "frame/Levele_class.h"
#include "frame/Menu1.h"
#include "levels/LabirintLevel.h"
#include "menus/MainMenuScene.h"
#include "menus/SelectLevelScene.h"
#include "platform/script.h"
#include "tests/game/binary_support.h"
#include "tests/game/test_support.h"

namespace {

using eng::Vec2;
using Maze = LabirintMaze;

// Settings key the stored best is read from and written to in the points, solving and script
// tests; the binary test looks up the same key in its dump.
const char* const kKey = "LABIRINT_LEVEL_score";
constexpr int kParked = -100;  // a cheese cell no run can ever compute

// Row comes first and column second, the reverse of the x, y order of Vec2. The ordering by row
// and then column exists so that cells can be kept in a std::set.
struct Cell {
    int row, col;
    bool operator==(const Cell& o) const { return row == o.row && col == o.col; }
    bool operator<(const Cell& o) const { return std::tie(row, col) < std::tie(o.row, o.col); }
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Cell. A failed comparison then prints a cell as (4, 6).
void PrintTo(const Cell& c, std::ostream* os) {
    *os << "(" << c.row << ", " << c.col << ")";
}

// The table-driven cases below print as their names, not as raw bytes that hold pointers and so
// change from build to build.
template <class Case>
void printCaseName(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Neighbours reached through the open sides of a cell's wall code.
struct Side {
    // digit is a wall code as hasWall takes it, not a passage bit of Maze::cells. Rows count
    // upwards from the bottom of the screen, so the side above is drow +1.
    int digit, drow, dcol;
};
constexpr Side kSides[] = {
    {Maze::kCodeAbove, 1, 0}, {Maze::kCodeRight, 0, 1}, {Maze::kCodeBelow, -1, 0}, {Maze::kCodeLeft, 0, -1}};

// Shortest way through the maze from one cell to another, both ends included (empty: unreachable).
std::vector<Cell> pathBetween(const Maze& m, Cell from, Cell to) {
    // For each cell, the index of the cell it was first reached from; -1 means not reached yet, so
    // one array serves as both the visited set and the way back.
    std::vector<int> previous(Maze::kCells, -1);
    std::deque<Cell> queue{from};
    // The start is its own predecessor. That marks it as visited, so the search does not enter it
    // again from a neighbour.
    previous[Maze::index(from.row, from.col)] = Maze::index(from.row, from.col);
    while (!queue.empty()) {
        const Cell c = queue.front();
        queue.pop_front();
        // The search widens one step at a time, so the first way found to a cell is a shortest
        // one, and the predecessor of the target is already set when it leaves the queue.
        if (c == to) break;
        for (const Side& s : kSides) {
            const Cell n{c.row + s.drow, c.col + s.dcol};
            // The bounds are tested before the neighbour is used as an index below; an open side
            // on the border would otherwise reach outside the array.
            if (m.hasWall(c.row, c.col, s.digit) || !Maze::inside(n.row, n.col)) continue;
            int& p = previous[Maze::index(n.row, n.col)];
            if (p >= 0) continue;
            p = Maze::index(c.row, c.col);
            queue.push_back(n);
        }
    }
    std::vector<Cell> path;
    if (previous[Maze::index(to.row, to.col)] < 0) return path;
    // Walks back from the target, turning an index into a cell again: in a grid of 18 columns, 20
    // gives row 1 and column 2. The braces build the new cell completely before it is assigned, so
    // both halves still read the old c. With from equal to to, the path is that single cell.
    for (Cell c = to;; c = {previous[Maze::index(c.row, c.col)] / Maze::kCols,
                            previous[Maze::index(c.row, c.col)] % Maze::kCols}) {
        path.push_back(c);
        if (c == from) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The cells a child would tap to follow a path: every corner and the end.
std::vector<Cell> legsOf(const std::vector<Cell>& path) {
    std::vector<Cell> legs;
    // Starts at 1 because the mouse already stands on path[0]. A path of one cell, or an empty
    // one, gives no legs.
    for (size_t i = 1; i < path.size(); ++i) {
        const bool last = i + 1 == path.size();
        // A cell is a corner when the cells before and after it differ in both row and column. For
        // (0,0), (0,1), (1,1) the middle cell is one, so the taps are (0,1) and (1,1). Testing
        // last first keeps path[i + 1] inside the vector.
        if (last || (path[i - 1].row != path[i + 1].row && path[i - 1].col != path[i + 1].col))
            legs.push_back(path[i]);
    }
    return legs;
}

// Shared helpers for the maze tests. They write the level's fields directly to set up a position,
// then play through taps and frame steps as a player would.
class ScenarioLabirint : public ScenarioFixture {
  protected:
    LabirintLevel* enter() {
        auto* l = dynamic_cast<LabirintLevel*>(pushLevel(3));
        // EXPECT and not ASSERT, because a fatal GoogleTest assertion returns without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_NE(l, nullptr);
        return l;
    }

    // A maze with every inner side open and the cheese parked where no run finds it, so a test
    // adds only the walls and cheese it is about.
    LabirintLevel* enterOpenMaze() {
        LabirintLevel* l = enter();
        for (int row = 0; row < Maze::kRows; ++row)
            for (int col = 0; col < Maze::kCols; ++col) {
                // A set bit is an open side. The sides on the border of the grid stay clear, so
                // they remain walls and a run to the far end stops in the last cell.
                int bits = 0;
                if (row < Maze::kRows - 1) bits |= Maze::kAbove;
                if (col < Maze::kCols - 1) bits |= Maze::kRight;
                if (row > 0) bits |= Maze::kBelow;
                if (col > 0) bits |= Maze::kLeft;
                l->maze.cells[Maze::index(row, col)] = bits;
            }
        // The passage bits were written by hand, so displayMaze runs after them, as it also does
        // in wall().
        l->maze.displayMaze();
        // Just the cell numbers are parked; the cheese pictures stay where the level put them. A
        // test that checks a picture's place has to use placeCheese first.
        for (int k = 0; k < LabirintLevel::kCheeses; ++k) l->cheese_col[k] = l->cheese_row[k] = kParked;
        return l;
    }

    // Closes one side of a cell, and the matching side of its neighbour.
    static void wall(LabirintLevel* l, Cell c, int bit) {
        // For each side: its own bit, the step to the neighbour there, and the bit by which that
        // neighbour names the same side.
        struct Across {
            int bit, drow, dcol, opposite;
        } const across[] = {{Maze::kAbove, 1, 0, Maze::kBelow},
                            {Maze::kRight, 0, 1, Maze::kLeft},
                            {Maze::kBelow, -1, 0, Maze::kAbove},
                            {Maze::kLeft, 0, -1, Maze::kRight}};
        for (const Across& a : across) {
            if (a.bit != bit) continue;
            // Clearing the bit closes the side. Closing kRight of (0, 5) also clears kLeft of (0,
            // 6), so the wall stops runs from both directions. On the border there is no neighbour
            // to change, hence the check below.
            l->maze.cells[Maze::index(c.row, c.col)] &= ~a.bit;
            if (Maze::inside(c.row + a.drow, c.col + a.dcol))
                l->maze.cells[Maze::index(c.row + a.drow, c.col + a.dcol)] &= ~a.opposite;
        }
        l->maze.displayMaze();
    }

    // Moves the mouse without a run. The level keeps the cell and the rotation apart from the
    // sprite, so both pairs are set together; if they differed, a run would start from one place
    // and be drawn from another.
    static void placeMouse(LabirintLevel* l, Cell c, int rotation = 0) {
        l->mouse_row = c.row;
        l->mouse_col = c.col;
        l->mouse->setPosition(l->cellCentre(c.row, c.col));
        l->mouse_rotation = rotation;
        l->mouse->setRotation(rotation);
    }

    // Leaves cheese_found untouched, so a cheese that was collected earlier stays collected when
    // it is moved.
    static void placeCheese(LabirintLevel* l, int k, Cell c) {
        l->cheese_row[k] = c.row;
        l->cheese_col[k] = c.col;
        l->cheeses[k]->setPosition(l->cellCentre(c.row, c.col));
    }

    // Aims at the middle of the cell, well away from the edges, where the choice between two
    // neighbouring cells would matter.
    void tapCell(LabirintLevel* l, Cell c) {
        const Vec2 p = l->cellCentre(c.row, c.col);
        tap(p.x, p.y);
    }

    // Steps until the mouse is idle, continuation included.
    bool untilIdle(LabirintLevel* l, int maxFrames = 60 * 20) {
        // Returns false when the limit of 20 seconds at 60 frames a second runs out, so callers
        // assert the result instead of looping for ever on a mouse that never stops.
        return stepUntil([&] { return !l->moving; }, maxFrames);
    }

    // The cell the level has recorded, which during a run is already the stop and not the place
    // where the sprite is drawn.
    static Cell mouseCell(LabirintLevel* l) { return {l->mouse_row, l->mouse_col}; }

    // Every "mouse1" started so far was looped, and all but a running one have been stopped.
    void expectRunSounds(int started, bool lastStillRunning = false) {
        int n = 0;
        // The names and the effect records are in the same order, so index i stands for the same
        // sound in both.
        const std::vector<std::string> names = effectNames();
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] != "mouse1") continue;
            ++n;
            const eng::EffectRecord& e = eng::audio().effects()[i];
            EXPECT_TRUE(e.loop);
            // Just the run numbered started may still be playing; the ones before it must have
            // been stopped even when lastStillRunning is set.
            const bool running = lastStillRunning && n == started;
            EXPECT_EQ(e.state, running ? eng::PlayState::Playing : eng::PlayState::Stopped) << "run " << n;
        }
        EXPECT_EQ(n, started);
    }

    // Plays the level by its maze: nearest cheese first, one tap per straight leg.
    void solve(LabirintLevel* l) {
        // The nearest cheese is chosen again after each arrival, because a run may have collected
        // others on the way and the distances have changed.
        while (l->cheeses_found < LabirintLevel::kCheeses) {
            std::vector<Cell> best;
            for (int k = 0; k < LabirintLevel::kCheeses; ++k) {
                if (l->cheese_found[k]) continue;
                // Distance is the number of cells along the passages, not the straight line. On a
                // tie the cheese with the lower number stays chosen, since the comparison below is
                // strict.
                std::vector<Cell> p =
                    pathBetween(l->maze, mouseCell(l), {l->cheese_row[k], l->cheese_col[k]});
                ASSERT_FALSE(p.empty()) << "cheese " << k << " cannot be reached";
                if (best.empty() || p.size() < best.size()) best = p;
            }
            // A path of one cell means that the cheese lies where the mouse stands. It would give
            // no legs to tap, and the outer loop would repeat without end.
            ASSERT_GT(best.size(), 1u) << "a cheese under the mouse was never collected";
            for (const Cell& leg : legsOf(best)) {
                tapCell(l, leg);
                ASSERT_TRUE(untilIdle(l));
                // A leg is straight and free of walls, so the mouse has to stop exactly on the
                // tapped cell. If it did not, the following legs would start from the wrong place.
                ASSERT_EQ(mouseCell(l), leg);
            }
        }
    }
};

// ---- the maze ----

class ScenarioLabirintMaze : public ScenarioLabirint, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(ScenarioLabirintMaze, EveryVisitGrowsAPerfectMazeWithItsWallsDrawnOnBothSides) {
    // Seeding comes before entering, because the maze is drawn from the generator while the level
    // is being built.
    eng::rng().seed(GetParam());
    LabirintLevel* l = enter();
    const Maze& m = l->maze;

    // Passages stay inside the grid, agree from both sides, and each one is also its wall code.
    int passages = 0;
    for (int row = 0; row < Maze::kRows; ++row)
        for (int col = 0; col < Maze::kCols; ++col) {
            SCOPED_TRACE(testing::Message() << "cell " << row << "," << col);
            const int bits = m.cells[Maze::index(row, col)];
            // Zero would be a cell closed on four sides, which no run could enter or leave. The
            // next check allows the four passage bits and nothing above them.
            EXPECT_NE(bits, 0);
            EXPECT_EQ(bits & ~15, 0);
            for (const Side& s : kSides) {
                const bool open = !m.hasWall(row, col, s.digit);
                const int bit = s.digit == Maze::kCodeAbove   ? Maze::kAbove
                                : s.digit == Maze::kCodeRight ? Maze::kRight
                                : s.digit == Maze::kCodeBelow ? Maze::kBelow
                                                              : Maze::kLeft;
                EXPECT_EQ(open, (bits & bit) != 0);
                if (!open) continue;
                // Fatal on purpose: a passage leading off the grid would make the next hasWall
                // call ask about a cell that does not exist.
                ASSERT_TRUE(Maze::inside(row + s.drow, col + s.dcol));
                const int back = s.digit == Maze::kCodeAbove   ? Maze::kCodeBelow
                                 : s.digit == Maze::kCodeRight ? Maze::kCodeLeft
                                 : s.digit == Maze::kCodeBelow ? Maze::kCodeAbove
                                                               : Maze::kCodeRight;
                EXPECT_FALSE(m.hasWall(row + s.drow, col + s.dcol, back));
                ++passages;
            }
        }
    // The grid has 12 rows of 18 cells, 216 in total, and a maze without loops joins them with 215
    // passages. The loops above meet each passage from both of its cells, which makes 430.
    EXPECT_EQ(passages, 2 * 215);  // counted once from each side

    // Connected with one passage fewer than cells: every cell reachable, and no loops.
    std::set<Cell> reached;
    // Flood fill from the start corner. A cell may be put on the list more than once; the failed
    // insert drops the repeats, so the loop ends.
    std::vector<Cell> todo{{0, 0}};
    while (!todo.empty()) {
        const Cell c = todo.back();
        todo.pop_back();
        if (!reached.insert(c).second) continue;
        for (const Side& s : kSides)
            if (!m.hasWall(c.row, c.col, s.digit)) todo.push_back({c.row + s.drow, c.col + s.dcol});
    }
    EXPECT_EQ(reached.size(), static_cast<size_t>(Maze::kCells));

    // One picture per closed side of every cell, at the middle of that side.
    std::multiset<std::tuple<float, float, std::string>> expected, drawn;
    for (int row = 0; row < Maze::kRows; ++row)
        for (int col = 0; col < Maze::kCols; ++col) {
            // The lower left corner of the cell, in units of 55 from the maze's origin at (145,
            // 54). The positions below are whole numbers, so comparing floats exactly is sound.
            const float x = 145 + 55 * col, y = 54 + 55 * row;
            if (m.hasWall(row, col, Maze::kCodeAbove))
                expected.insert({x + 27, y + 55, "LabirintLevel/stena1.png"});
            if (m.hasWall(row, col, Maze::kCodeRight))
                expected.insert({x + 55, y + 27, "LabirintLevel/stena2.png"});
            if (m.hasWall(row, col, Maze::kCodeBelow))
                expected.insert({x + 27, y, "LabirintLevel/stena1.png"});
            if (m.hasWall(row, col, Maze::kCodeLeft))
                expected.insert({x, y + 27, "LabirintLevel/stena2.png"});
        }
    for (eng::Sprite* w : l->wall_pics) drawn.insert({w->x(), w->y(), w->picturePath()});
    // 216 cells have 864 sides, of which 430 are open, leaving 434 pictures.
    EXPECT_EQ(expected.size(), static_cast<size_t>(4 * Maze::kCells - 2 * 215));
    EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScenarioLabirintMaze, ::testing::Values(1, 2, 3, 17, 2024, 987654321));

TEST_F(ScenarioLabirint, CheeseLiesOutsideTheStartCornerNeverTwoInACellAndEachSceneHasItsOwnMaze) {
    std::set<std::vector<int>> mazes;
    for (int visit = 0; visit < 40; ++visit) {
        // The scene is built but never run, which is enough here: maze and cheese are laid during
        // construction, and the level is the scene's first child.
        eng::Scene* scene = LabirintLevel::createScene();
        auto* l = dynamic_cast<LabirintLevel*>(scene->children().front());
        ASSERT_NE(l, nullptr);
        std::set<Cell> cells;
        for (int k = 0; k < LabirintLevel::kCheeses; ++k) {
            SCOPED_TRACE(testing::Message() << "visit " << visit << " cheese " << k);
            // Both ranges hold at once, so columns 0 to 3 and rows 0 to 2 stay free of cheese
            // along their whole length, not just near the mouse.
            EXPECT_GE(l->cheese_col[k], 4);
            EXPECT_LE(l->cheese_col[k], 17);
            EXPECT_GE(l->cheese_row[k], 3);
            EXPECT_LE(l->cheese_row[k], 11);
            cells.insert({l->cheese_row[k], l->cheese_col[k]});
            EXPECT_EQ(l->cheeses[k]->position(), l->cellCentre(l->cheese_row[k], l->cheese_col[k]));
        }
        // The set merges equal cells, so a size of 10 proves that no two of the ten cheeses share
        // one.
        EXPECT_EQ(cells.size(), 10u);
        mazes.insert(std::vector<int>(l->maze.walls.begin(), l->maze.walls.end()));
        step();  // the unused scene is released
    }
    EXPECT_EQ(mazes.size(), 40u);
}

// ---- layout ----

TEST_F(ScenarioLabirint, MazeMouseCheeseAndSlotsInDrawingOrderUnderTheTimeCounter) {
    LabirintLevel* l = enter();
    EXPECT_EQ(l->maze_origin, Vec2(145, 54));
    // The far corner of the top right cell: 145 + 18 * 55 = 1135 and 54 + 12 * 55 = 714. Points
    // beyond these values are the right and top margins.
    EXPECT_EQ(l->cellRect(11, 17).maxX(), 1135);
    EXPECT_EQ(l->cellRect(11, 17).maxY(), 714);
    EXPECT_EQ(l->background->position(), Vec2(640, 384));
    // The centre of cell (0, 0) is its corner plus 27, half of 55 rounded down, which gives 145 +
    // 27 and 54 + 27.
    EXPECT_EQ(l->mouse->position(), Vec2(172, 81));
    EXPECT_EQ(l->mouse->rotation(), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(l->ears[i]->parent(), l->mouse);
        EXPECT_EQ(l->ears[i]->position(), i == 0 ? Vec2(40, 31) : Vec2(40, 26));
        EXPECT_EQ(l->ears[i]->anchorPoint(), i == 0 ? Vec2(1, 0) : Vec2(1, 1));
    }

    // Children are listed from back to front. Each cheese is directly followed by its slot, so the
    // two kinds alternate instead of forming two groups.
    std::vector<eng::Node*> order{l->background};
    order.insert(order.end(), l->wall_pics.begin(), l->wall_pics.end());
    order.push_back(l->mouse);
    for (int k = 0; k < LabirintLevel::kCheeses; ++k) {
        order.push_back(l->cheeses[k]);
        order.push_back(l->slots[k]);
        EXPECT_EQ(l->slots[k]->position(), Vec2(85, 733 - 70 * k));
        EXPECT_TRUE(l->slots[k]->isVisible());
    }
    order.push_back(l->score_label);  // the frame's own nodes follow
    const std::vector<eng::Node*>& children = l->children();
    ASSERT_GE(children.size(), order.size());
    // Compares only the beginning of the child list, which the size check above makes long enough;
    // the frame's nodes behind it may change freely.
    EXPECT_TRUE(std::equal(order.begin(), order.end(), children.begin()));

    // The counter is the level's timer: no icon, no frame clock.
    EXPECT_EQ(l->score_label->string(), "00:00");
    EXPECT_EQ(l->score_label->fontSize(), 45);
    EXPECT_EQ(l->score_icon, nullptr);
    EXPECT_EQ(l->clock, nullptr);
    EXPECT_EQ(musicName(), "ElBosqueEncantado_0");
    EXPECT_TRUE(l->isScheduled("spec1"));
    EXPECT_TRUE(l->isScheduled("spec2"));
}

// ---- where a tap sends the mouse ----

struct TapCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores,
    // and must be unique within its table.
    const char* name;
    Vec2 point;
    Cell end;  // mouse at (4, 6) in an open maze
};
void PrintTo(const TapCase& c, std::ostream* os) {
    printCaseName(c, os);
}

class ScenarioLabirintTap : public ScenarioLabirint, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ScenarioLabirintTap, MouseRunsToTheCellOrToTheFarEndOfItsRowOrColumn) {
    const TapCase& c = GetParam();
    LabirintLevel* l = enterOpenMaze();
    // Cell (4, 6) covers x from 475 to 530 and y from 274 to 329. A point at height 300 is
    // therefore in the mouse's row, and one at x 502 in its column.
    placeMouse(l, {4, 6});
    tap(c.point.x, c.point.y);
    ASSERT_TRUE(untilIdle(l));
    EXPECT_EQ(mouseCell(l), c.end);
    EXPECT_EQ(l->mouse->position(), l->cellCentre(c.end.row, c.end.col));
    expectRunSounds(1);
}

// A point outside the maze in both directions goes by its height: (20, 20) is left of 145 and
// below 54, and sends the mouse down its column to (0, 6). On an edge shared by two cells the
// lower row or column wins, while the maze's own left edge at 145 still belongs to column 0.
INSTANTIATE_TEST_SUITE_P(
    Points, ScenarioLabirintTap,
    ::testing::Values(
        TapCase{"LeftMargin", {60, 300}, {4, 0}}, TapCase{"RightMargin", {1200, 300}, {4, 17}},
        TapCase{"BottomMargin", {640, 20}, {0, 6}}, TapCase{"TopMargin", {640, 740}, {11, 6}},
        TapCase{"BottomLeftCorner", {20, 20}, {0, 6}},    // below the left margin
        TapCase{"TopRightCorner", {1275, 720}, {11, 6}},  // above the right margin, beside the pause button
        TapCase{"EmptySlot", {85, 733}, {11, 6}},         // the slots lie in the top margin
        TapCase{"EdgeBetweenColumnsGoesLeft", {475, 300}, {4, 5}},  // x 475: columns 5 | 6
        TapCase{"EdgeBetweenRowsGoesDown", {502, 274}, {3, 6}},     // y 274: rows 3 | 4
        TapCase{"MazeEdgeIsACell", {145, 300}, {4, 0}}),
    [](const ::testing::TestParamInfo<TapCase>& p) { return p.param.name; });

TEST_F(ScenarioLabirint, TapOnTheMousesOwnCellDoesNothing) {
    LabirintLevel* l = enterOpenMaze();
    tap(172, 81);
    tap(150, 60);  // the cell's corner
    step(30);
    EXPECT_FALSE(l->moving);
    // spec4 is the tick that walks the mouse. Neither it nor spec3 may be running after a tap that
    // starts no run.
    EXPECT_FALSE(l->isScheduled("spec3"));
    EXPECT_FALSE(l->isScheduled("spec4"));
    EXPECT_EQ(countEffect("mouse1"), 0);
    EXPECT_EQ(l->mouse->position(), Vec2(172, 81));
}

struct WallCase {
    const char* name;
    Cell start;
    std::vector<std::pair<Cell, int>> walls;  // cell and the side closed
    // The stop lies between start and tapped, and equals tapped when the wall is on that cell's
    // far side.
    Cell tapped, stop;
    // Degrees clockwise, as the sprite takes them: 0 faces right, 90 down, 180 left and -90 up.
    int rotation;
};
void PrintTo(const WallCase& c, std::ostream* os) {
    printCaseName(c, os);
}

class ScenarioLabirintWall : public ScenarioLabirint, public ::testing::WithParamInterface<WallCase> {};

TEST_P(ScenarioLabirintWall, TapBeyondAWallStopsTheMouseAtTheWallNearestIt) {
    const WallCase& c = GetParam();
    LabirintLevel* l = enterOpenMaze();
    for (const auto& [cell, side] : c.walls) wall(l, cell, side);
    placeMouse(l, c.start);
    tapCell(l, c.tapped);
    // The mouse's cell is the stop from the start of the run.
    EXPECT_TRUE(l->moving);
    EXPECT_EQ(mouseCell(l), c.stop);
    EXPECT_EQ(l->mouse->position(), l->cellCentre(c.start.row, c.start.col));
    expectRunSounds(1, true);

    ASSERT_TRUE(untilIdle(l));
    EXPECT_EQ(l->mouse->position(), l->cellCentre(c.stop.row, c.stop.col));
    // The sprite sways while it walks, so this also checks that the sway is gone at the end and
    // that the sprite agrees with mouse_rotation again.
    EXPECT_EQ(l->mouse->rotation(), c.rotation);
    EXPECT_EQ(l->mouse_rotation, c.rotation);
    expectRunSounds(1);
}

// In NearestOfTwo the wall further away, at column 7, is laid before the one at column 3, so a
// result that depended on the order of laying would show up.
INSTANTIATE_TEST_SUITE_P(
    Runs, ScenarioLabirintWall,
    ::testing::Values(
        WallCase{"Right", {0, 0}, {{{0, 5}, Maze::kRight}}, {0, 9}, {0, 5}, 0},
        WallCase{"Left", {2, 12}, {{{2, 7}, Maze::kLeft}}, {2, 1}, {2, 7}, 180},
        WallCase{"Up", {0, 3}, {{{6, 3}, Maze::kAbove}}, {11, 3}, {6, 3}, -90},
        WallCase{"Down", {10, 8}, {{{4, 8}, Maze::kBelow}}, {0, 8}, {4, 8}, 90},
        WallCase{
            "NearestOfTwo", {0, 0}, {{{0, 7}, Maze::kRight}, {{0, 3}, Maze::kRight}}, {0, 10}, {0, 3}, 0},
        WallCase{"WallAtTheTappedCellsFarSide", {5, 2}, {{{5, 9}, Maze::kRight}}, {5, 9}, {5, 9}, 0},
        WallCase{"WallRightBesideTheMouse", {0, 0}, {{{0, 0}, Maze::kAbove}}, {5, 0}, {0, 0}, -90}),
    [](const ::testing::TestParamInfo<WallCase>& p) { return p.param.name; });

TEST_F(ScenarioLabirint, TapIntoTheWallBesideTheMouseTurnsItThereWithAShortSqueak) {
    LabirintLevel* l = enterOpenMaze();
    wall(l, {0, 0}, Maze::kAbove);
    tapCell(l, {3, 0});
    ASSERT_TRUE(l->moving);
    // Five turning ticks, one that ends the turn, one walking tick that finds it is there.
    int frames = 0;
    // The frame limit keeps a mouse that never settles from hanging the test; the expectation
    // after the loop then fails.
    while (l->moving && frames < 60) {
        step();
        ++frames;
    }
    // Seven ticks are needed, and the limit of ten leaves room for the frames it takes the
    // schedules to start.
    EXPECT_LE(frames, 10);
    EXPECT_EQ(l->mouse->position(), Vec2(172, 81));
    EXPECT_EQ(l->mouse->rotation(), -90);
    expectRunSounds(1);
}

TEST_F(ScenarioLabirint, TapsDuringARunAreIgnored) {
    LabirintLevel* l = enterOpenMaze();
    tapCell(l, {0, 10});
    // The run covers ten cells, 550 units at six a tick, so after ten frames the mouse is still
    // far from its stop when the next taps come.
    step(10);
    tapCell(l, {5, 0});
    tap(640, 20);
    ASSERT_TRUE(untilIdle(l));
    // The extra parentheses keep the preprocessor from reading the comma inside the braces as one
    // between macro arguments.
    EXPECT_EQ(mouseCell(l), (Cell{0, 10}));
    expectRunSounds(1);
}

struct DiagonalCase {
    const char* name;
    Cell tapped;  // mouse at (3, 3)
    // The cells recorded one after another as the mouse's own, from the first stop to the last.
    std::vector<Cell> stops;
    bool wallAcross;  // a wall closes the last cell's side towards the step across
};
void PrintTo(const DiagonalCase& c, std::ostream* os) {
    printCaseName(c, os);
}

class ScenarioLabirintDiagonal : public ScenarioLabirint,
                                 public ::testing::WithParamInterface<DiagonalCase> {};

TEST_P(ScenarioLabirintDiagonal, MouseRunsAlongTheLongerDistanceThenOneStepAcrossWhenOneOff) {
    const DiagonalCase& c = GetParam();
    LabirintLevel* l = enterOpenMaze();
    placeMouse(l, {3, 3});
    // The wall is fixed at (3, 8), the end of the first run for the one case that asks for it;
    // another case with wallAcross would need to end its first run there too.
    if (c.wallAcross) wall(l, {3, 8}, Maze::kAbove);
    tapCell(l, c.tapped);
    // Read straight after the tap, when the recorded cell is already the end of the first run and
    // not (3, 3).
    std::vector<Cell> stops{mouseCell(l)};
    for (int frame = 0; frame < 60 * 10 && l->moving; ++frame) {
        step();
        // Stores changes only, so a second run that ends where it began adds no entry.
        if (!(mouseCell(l) == stops.back())) stops.push_back(mouseCell(l));
    }
    ASSERT_FALSE(l->moving);
    EXPECT_EQ(stops, c.stops);
    const Cell end = c.stops.back();
    EXPECT_EQ(l->mouse->position(), l->cellCentre(end.row, end.col));
    // Each stop has a run of its own with one sound. A step into a wall is also a run, though it
    // adds no stop: one stop and two sounds for the case with the wall across.
    expectRunSounds(static_cast<int>(c.stops.size()) + (c.wallAcross ? 1 : 0));
}

// The longer distance is run first. A tap on (9, 4) is six rows and one column off, so the mouse
// goes up to (9, 3) and then steps to (9, 4). A tap on (5, 9) leaves two rows over, and the mouse
// stays at (3, 9). Equal distances count as upright, so (6, 6) ends at (6, 3).
INSTANTIATE_TEST_SUITE_P(
    Taps, ScenarioLabirintDiagonal,
    ::testing::Values(DiagonalCase{"OneRowOff", {4, 8}, {{3, 8}, {4, 8}}, false},
                      DiagonalCase{"OneRowOffBelow", {2, 0}, {{3, 0}, {2, 0}}, false},
                      DiagonalCase{"OneColumnOff", {9, 4}, {{9, 3}, {9, 4}}, false},
                      DiagonalCase{"FurtherOffSideways", {5, 9}, {{3, 9}}, false},
                      DiagonalCase{"FurtherOffUpwards", {10, 5}, {{10, 3}}, false},
                      DiagonalCase{"EqualDistancesOfOneGoUpFirst", {4, 4}, {{4, 3}, {4, 4}}, false},
                      DiagonalCase{"EqualLongerDistancesGoUpOnly", {6, 6}, {{6, 3}}, false},
                      DiagonalCase{"StepAcrossIntoAWallOnlyTurns", {4, 8}, {{3, 8}}, true}),
    [](const ::testing::TestParamInfo<DiagonalCase>& p) { return p.param.name; });

// ---- turning ----

struct TurnCase {
    const char* name;
    int from;
    Cell tapped;                 // mouse at (5, 8)
    std::vector<int> rotations;  // each turning tick's rotation, then the target
};
void PrintTo(const TurnCase& c, std::ostream* os) {
    printCaseName(c, os);
}

class ScenarioLabirintTurn : public ScenarioLabirint, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ScenarioLabirintTurn, MouseTurnsEighteenDegreesATickTheShortWayRound) {
    const TurnCase& c = GetParam();
    LabirintLevel* l = enterOpenMaze();
    placeMouse(l, {5, 8}, c.from);
    tapCell(l, c.tapped);
    std::vector<int> seen;
    float last = l->mouse->rotation();
    // The turn is over when the walking tick is scheduled. Stopping there keeps the sway of the
    // walk out of the recorded rotations.
    for (int frame = 0; frame < 60 && !l->isScheduled("spec4"); ++frame) {
        step();
        // The assignment inside the call moves last on with each change, so a frame without a
        // turning tick records nothing.
        if (l->mouse->rotation() != last) seen.push_back(static_cast<int>(last = l->mouse->rotation()));
    }
    ASSERT_TRUE(l->isScheduled("spec4"));
    EXPECT_EQ(seen, c.rotations);
    EXPECT_EQ(l->mouse_rotation, c.rotations.empty() ? c.from : c.rotations.back());
}

// Across the seam at 180 degrees the start is first shifted by a full turn: from -90 to 180 the
// mouse begins at 270 and needs five ticks down, not fifteen up. A half turn is equally long both
// ways and takes ten ticks; from right to left and back it passes through facing down.
INSTANTIATE_TEST_SUITE_P(
    Turns, ScenarioLabirintTurn,
    ::testing::Values(TurnCase{"AlreadyFacing", 0, {5, 12}, {}},
                      TurnCase{"RightToUp", 0, {9, 8}, {-18, -36, -54, -72, -90}},
                      TurnCase{"RightToDown", 0, {1, 8}, {18, 36, 54, 72, 90}},
                      TurnCase{"RightToLeft", 0, {5, 2}, {18, 36, 54, 72, 90, 108, 126, 144, 162, 180}},
                      TurnCase{"LeftToRight", 180, {5, 12}, {162, 144, 126, 108, 90, 72, 54, 36, 18, 0}},
                      TurnCase{"DownToUp", 90, {9, 8}, {72, 54, 36, 18, 0, -18, -36, -54, -72, -90}},
                      TurnCase{"DownToLeft", 90, {5, 2}, {108, 126, 144, 162, 180}},
                      TurnCase{"UpToLeftAcrossTheSeam", -90, {5, 2}, {252, 234, 216, 198, 180}},
                      TurnCase{"LeftToUpAcrossTheSeam", 180, {9, 8}, {-162, -144, -126, -108, -90}},
                      TurnCase{"LeftToDown", 180, {1, 8}, {162, 144, 126, 108, 90}},
                      TurnCase{"UpToRight", -90, {5, 12}, {-72, -54, -36, -18, 0}}),
    [](const ::testing::TestParamInfo<TurnCase>& p) { return p.param.name; });

TEST_F(ScenarioLabirint, MouseWalksSixUnitsATickWigglingAndSnapsOntoTheCellCentre) {
    LabirintLevel* l = enterOpenMaze();
    tapCell(l, {0, 1});
    ASSERT_TRUE(stepUntil([&] { return l->isScheduled("spec4"); }, 10));
    std::set<float> xs;
    while (l->moving) {
        const float r = l->mouse->rotation();
        // While walking, the sway may tilt the sprite by at most five degrees to either side of
        // its direction.
        EXPECT_LE(std::fabs(r), 5.0f);
        // Read before the step, so the starting place 172 is included, while 227, reached in the
        // step that ends the loop, is not.
        xs.insert(l->mouse->x());
        step();
    }
    // 172, 178, ... 226, then the snap to 227 (55 units: nine steps and a snap of one).
    EXPECT_EQ(xs, (std::set<float>{172, 178, 184, 190, 196, 202, 208, 214, 220, 226}));
    EXPECT_EQ(l->mouse->position(), Vec2(227, 81));
    EXPECT_EQ(l->mouse->rotation(), 0);
}

// ---- cheese ----

TEST_F(ScenarioLabirint, CheeseInCellsPassedThroughFliesToTheNextFreeSlotInTurn) {
    LabirintLevel* l = enterOpenMaze();
    // The numbers are deliberately out of step with the slots: cheese 3 is met first and has to
    // take slot 0, and cheese 7 slot 1.
    placeCheese(l, 3, {0, 4});
    placeCheese(l, 7, {0, 9});
    placeCheese(l, 5, {1, 6});  // beside the way: stays
    tapCell(l, {0, 12});
    ASSERT_TRUE(stepUntil([&] { return l->cheese_found[3]; }));
    // A cheese counts as found once the mouse is inside its cell, before the centre. Cell (0, 4)
    // covers x from 365 up to, but not including, 420.
    EXPECT_GE(l->mouse->x(), l->cellRect(0, 4).minX());
    EXPECT_LT(l->mouse->x(), l->cellRect(0, 4).maxX());
    EXPECT_EQ(countEffect("cheese"), 1);
    EXPECT_FALSE(l->cheese_found[7]);
    ASSERT_TRUE(untilIdle(l));
    EXPECT_TRUE(l->cheese_found[7]);
    EXPECT_FALSE(l->cheese_found[5]);
    EXPECT_EQ(l->cheeses_found, 2);
    EXPECT_EQ(countEffect("cheese"), 2);

    // Long enough for both flights to end, so the cheeses can be compared with their final places.
    stepSeconds(2.1f);
    EXPECT_EQ(l->cheeses[3]->position(), l->slotPosition(0));
    EXPECT_EQ(l->cheeses[7]->position(), l->slotPosition(1));
    EXPECT_EQ(l->cheeses[5]->position(), l->cellCentre(1, 6));
    // A slot disappears when its cheese is collected; with two found, slots 0 and 1 are hidden and
    // the other eight still show.
    for (int k = 0; k < LabirintLevel::kCheeses; ++k) EXPECT_EQ(l->slots[k]->isVisible(), k >= 2) << k;

    // Passing again collects nothing more.
    tapCell(l, {0, 0});
    ASSERT_TRUE(untilIdle(l));
    EXPECT_EQ(countEffect("cheese"), 2);
    EXPECT_EQ(l->cheeses_found, 2);
}

TEST_F(ScenarioLabirint, DestinationCheeseIsFoundOnTheWayInNotOnTheTickThatEndsTheRun) {
    LabirintLevel* l = enterOpenMaze();
    placeCheese(l, 0, {0, 1});
    tapCell(l, {0, 1});
    ASSERT_TRUE(stepUntil([&] { return l->cheese_found[0]; }, 60));
    // The cheese at the destination is taken on entering the cell at x 200, while the run goes on
    // to the centre at 227.
    EXPECT_TRUE(l->moving);

    // A cheese under the standing mouse: a run that ends where it began does not pick it up.
    ASSERT_TRUE(untilIdle(l));
    placeCheese(l, 1, {0, 1});
    // With the side above closed, the tap on (4, 1) only turns the mouse: it counts as a run but
    // enters no cell.
    wall(l, {0, 1}, Maze::kAbove);
    tapCell(l, {4, 1});
    ASSERT_TRUE(untilIdle(l));
    EXPECT_EQ(mouseCell(l), (Cell{0, 1}));
    EXPECT_FALSE(l->cheese_found[1]);
    EXPECT_EQ(countEffect("cheese"), 1);
}

TEST_F(ScenarioLabirint, CollectingIgnoresBadIndicesAndCheeseAlreadyFound) {
    LabirintLevel* l = enter();
    // Numbers below zero and from 10 upwards lie outside the ten cheeses and must change nothing,
    // neither the count nor the sounds.
    for (int k : {-1, 10, 11}) l->chease_finded(k);
    l->chease_finded(4);
    l->chease_finded(4);
    EXPECT_EQ(l->cheeses_found, 1);
    EXPECT_EQ(countEffect("cheese"), 1);
    EXPECT_FALSE(l->is_ending);
}

TEST_F(ScenarioLabirint, EarsSwingAndCheesePulsesTwentyFourTimesASecondEvenInTheSlots) {
    LabirintLevel* l = enter();
    // One cheese is collected so that the loop below can compare one on its way to a slot, number
    // 2, with one still in the maze, number 0.
    l->chease_finded(2);
    ASSERT_TRUE(stepUntil([&] { return l->wiggle_phase > 0; }, 3));
    float previous = 0;
    bool wrapped = false;
    // Three seconds at 24 ticks a second are 72 ticks, more than the 42 of one round, so the phase
    // has to start again at least once.
    for (int frame = 0; frame < 60 * 3; ++frame) {
        step();
        const float p = l->wiggle_phase;
        if (p < previous) {
            wrapped = true;
            // The phase goes back to exactly 0 and does not carry the excess over: 41 ticks give
            // 6.15, and the next would pass 6.28.
            EXPECT_EQ(p, 0);
            EXPECT_GT(previous, 6.28f - 0.15f);
        }
        previous = p;
        // The ears share one phase with opposite signs, so they swing apart and together, ten
        // degrees at most.
        EXPECT_FLOAT_EQ(l->ears[0]->rotation(), -10 * std::sin(p));
        EXPECT_FLOAT_EQ(l->ears[1]->rotation(), 10 * std::sin(p));
        for (int k : {0, 2}) {
            EXPECT_FLOAT_EQ(l->cheeses[k]->rotation(), 20 * std::cos(p));
            EXPECT_FLOAT_EQ(l->cheeses[k]->scale(), 0.8f + 0.1f * std::cos(p));
        }
    }
    EXPECT_TRUE(wrapped);  // 42 ticks of 0.15 pass 6.28
}

// ---- time ----

TEST_F(ScenarioLabirint, SecondsCountFromEntryStopWhilePausedAndEndAtAnHour) {
    LabirintLevel* l = enter();
    // The extra 0.05 seconds put the check safely after the 61st tick instead of right on it.
    stepSeconds(61.05f);
    EXPECT_EQ(l->seconds, 61);
    EXPECT_EQ(l->score_label->string(), "01:01");

    tap(kPauseButton.x, kPauseButton.y);
    ASSERT_TRUE(l->menu->isVisible());
    stepSeconds(5);
    EXPECT_EQ(l->seconds, 61);
    tap(kMenuContinue.x, kMenuContinue.y);
    ASSERT_FALSE(l->menu->isVisible());
    stepSeconds(2);
    EXPECT_EQ(l->seconds, 63);

    // Jumps close to the limit instead of playing an hour. Without the stop, five more seconds
    // would show 3603.
    l->seconds = 3598;
    stepSeconds(5);
    EXPECT_EQ(l->seconds, 3600);
    EXPECT_EQ(l->score_label->string(), "60:00");
}

// ---- the win and the points ----

struct PointsCase {
    const char* name;
    int secondsAtWin;
    // What is left of an hour: 3600 less secondsAtWin.
    int points;
    // Zero stands for a player without a stored result; the key is then not written at all before
    // the level starts.
    int storedBefore;
    int storedAfter;
};
void PrintTo(const PointsCase& c, std::ostream* os) {
    printCaseName(c, os);
}

class ScenarioLabirintPoints : public ScenarioLabirint, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(ScenarioLabirintPoints, TimeLeftOfAnHourIsCountedIntoPointsThenThePanelShows) {
    const PointsCase& c = GetParam();
    if (c.storedBefore) eng::settings().setInt(kKey, c.storedBefore);
    LabirintLevel* l = enter();
    l->seconds = c.secondsAtWin;
    // Collects the cheese directly, without a run, so that the time at the win is exactly the
    // value set above.
    for (int k = 0; k < LabirintLevel::kCheeses; ++k) l->chease_finded(k);
    EXPECT_TRUE(l->is_ending);
    EXPECT_FALSE(l->isScheduled("spec2"));
    ASSERT_NE(l->result_label, nullptr);
    EXPECT_EQ(l->result_label->string(), "00:00");
    // The result label is 100 below the middle of the screen at 384, and the time ends up 100
    // above it, at 484.
    EXPECT_EQ(l->result_label->position(), Vec2(640, 284));

    // The time moves to the middle and grows; the points below it grow with it.
    stepSeconds(1.5f);
    EXPECT_EQ(l->score_label->position(), Vec2(640, 484));
    EXPECT_FLOAT_EQ(l->score_label->scale(), 1.8f);
    EXPECT_FLOAT_EQ(l->result_label->scale(), 1.8f);
    // During the move the counting has not begun, so its sound is still missing and the music
    // plays on; both change together when spec5 starts.
    EXPECT_EQ(countEffect("score_count"), 0);
    EXPECT_EQ(musicState(), eng::PlayState::Playing);

    ASSERT_TRUE(stepUntil([&] { return l->isScheduled("spec5"); }, 90));
    EXPECT_EQ(countEffect("score_count"), 1);
    EXPECT_EQ(musicState(), eng::PlayState::Paused);
    // A step counts 20 seconds. From 3579 it leads to 3599, still under the hour; from 3590 only
    // ten are left, so the values checked here would not be reached.
    if (c.secondsAtWin <= 3579) {
        ASSERT_TRUE(stepUntil([&] { return l->score > 0; }, 3));
        EXPECT_EQ(l->score, 20);
        // What the clock gains, the points gain too. With 75 seconds at the win, the first step
        // shows 01:35 and 0020.
        EXPECT_EQ(l->seconds, c.secondsAtWin + 20);
        EXPECT_EQ(l->result_label->string(), "0020");
        char clock[32];
        std::snprintf(clock, sizeof clock, "%02d:%02d", (c.secondsAtWin + 20) / 60,
                      (c.secondsAtWin + 20) % 60);
        EXPECT_EQ(l->score_label->string(), clock);
    }

    // The longest count, from 0 to 3600, takes 180 steps of 20, which has to fit into these six
    // seconds.
    ASSERT_TRUE(stepUntil([&] { return !l->isScheduled("spec5"); }, 60 * 6));
    EXPECT_EQ(l->score, c.points);
    EXPECT_EQ(l->seconds, 3600);
    EXPECT_EQ(l->score_label->string(), "60:00");
    char result[32];
    std::snprintf(result, sizeof result, "%04d", c.points);
    EXPECT_EQ(l->result_label->string(), result);
    EXPECT_EQ(eng::audio().effects().back().state, eng::PlayState::Stopped);  // "score_count"

    // The two waits enclose the pause of two seconds before the panel: not there after 1.9, there
    // after 2.1.
    stepSeconds(1.9f);
    EXPECT_FALSE(l->is_finished);
    stepSeconds(0.2f);
    ASSERT_TRUE(l->is_finished);
    EXPECT_EQ(l->panel->res_score, c.points);
    // The panel gets the best from before this game, even when the new result beats it; the stored
    // value checked next is already the higher of the two.
    EXPECT_EQ(l->panel->res_best, c.storedBefore);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), c.storedAfter);
    EXPECT_EQ(l->score, c.points);
}

INSTANTIATE_TEST_SUITE_P(Times, ScenarioLabirintPoints,
                         ::testing::Values(PointsCase{"AMinuteAndAQuarter", 75, 3525, 0, 3525},
                                           PointsCase{"NoTimeAtAll", 0, 3600, 0, 3600},
                                           PointsCase{"LastWholeStep", 3579, 21, 0, 21},
                                           PointsCase{"PartOfAStep", 3590, 10, 0, 10},
                                           PointsCase{"JustUnderAnHour", 3599, 1, 0, 1},
                                           PointsCase{"AnHour", 3600, 0, 0, 0},
                                           PointsCase{"OlderBestIsHigher", 75, 3525, 3550, 3550},
                                           PointsCase{"OlderBestIsLower", 75, 3525, 3000, 3525}),
                         [](const ::testing::TestParamInfo<PointsCase>& p) { return p.param.name; });

TEST_F(ScenarioLabirint, TenthCheeseEndsPlayWhileTheRunFinishesAndTapsAndPauseAreIgnored) {
    LabirintLevel* l = enterOpenMaze();
    // The cheeses fill columns 1 to 10, but the tap goes to column 17, so the tenth is found with
    // seven cells of the run still to go.
    for (int k = 0; k < LabirintLevel::kCheeses; ++k) placeCheese(l, k, {0, 1 + k});
    stepSeconds(7.05f);
    tapCell(l, {0, 17});
    ASSERT_TRUE(stepUntil([&] { return l->is_ending; }, 60 * 5));
    const int secondsAtWin = l->seconds;
    // Column 10 begins at x 695, 523 units from the start at 172, and 88 steps of six are the
    // first to cover that.
    EXPECT_EQ(secondsAtWin, 8);  // the tenth cheese, 88 walking ticks after the tap at 7.05 s
    EXPECT_TRUE(l->moving);      // the run goes on to its end

    tapCell(l, {5, 17});
    tap(kPauseButton.x, kPauseButton.y);
    back();
    EXPECT_FALSE(l->menu->isVisible());
    ASSERT_TRUE(untilIdle(l));
    EXPECT_EQ(mouseCell(l), (Cell{0, 17}));
    // This tap comes after the run has ended, so it is the ending itself that refuses it and no
    // longer the moving mouse.
    tapCell(l, {5, 17});
    EXPECT_FALSE(l->moving);
    expectRunSounds(1);

    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 60 * 12));
    EXPECT_EQ(l->score, 3600 - secondsAtWin);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), 3600 - secondsAtWin);
    stepSeconds(2.1f);
    for (int k = 0; k < LabirintLevel::kCheeses; ++k) {
        // The cheeses were met in the order of their numbers, so here cheese k lies in slot k.
        EXPECT_EQ(l->cheeses[k]->position(), l->slotPosition(k));
        EXPECT_FALSE(l->slots[k]->isVisible());
    }
}

// ---- the panel ----

TEST_F(ScenarioLabirint, PanelShowsTheMouseChasingTheCheeseRoundASquareForEver) {
    LabirintLevel* l = enter();
    // Called directly, as the panel does not depend on how the game was won.
    l->lev_success();
    ASSERT_TRUE(l->is_finished);
    EXPECT_EQ(l->panel->localZOrder(), 1000);
    eng::Sprite* frame = l->panel->frame_pic;
    EXPECT_NE(findByPicture(frame, "LabirintLevel/all_win.png"), nullptr);
    eng::Sprite* m = l->panel_mouse;
    eng::Sprite* c = l->panel_cheese;
    ASSERT_TRUE(m && c);
    EXPECT_EQ(m->parent(), frame);
    EXPECT_EQ(c->parent(), frame);
    EXPECT_EQ(m->picturePath(), "LabirintLevel/mouse1.png");
    EXPECT_EQ(c->picturePath(), "LabirintLevel/syr.png");
    // The two children are the ears, placed and anchored as on the mouse in the maze.
    ASSERT_EQ(m->children().size(), 2u);
    EXPECT_EQ(m->children()[0]->position(), Vec2(40, 31));
    EXPECT_EQ(m->children()[1]->anchorPoint(), Vec2(1, 1));

    struct At {
        float t;
        Vec2 mouse;
        // The full angle turned so far, not reduced to one circle: 450 is a whole turn and a
        // quarter. Reducing it would hide a mouse that spins the wrong way.
        float mouseTurned;
        Vec2 cheese;
    } const marks[] = {
        {0, {159, 470}, 0, {299, 330}},
        {0.4f, {299, 470}, 0, {219, 330}},
        {0.9f, {299, 470}, 90, {159, 330}},
        {5.3f, {159, 470}, 450, {299, 330}},  // half a lap: one turn more, then the other way
        {10.6f, {159, 470}, 0, {299, 330}},
        {21.2f, {159, 470}, 0, {299, 330}},
    };
    float now = 0;
    for (const At& a : marks) {
        SCOPED_TRACE(a.t);
        // Steps only the difference to the previous mark, since the marks are times from the
        // opening of the panel. They have to stay in rising order.
        stepSeconds(a.t - now);
        now = a.t;
        // Half a unit of tolerance, because a mark need not fall exactly on a frame.
        EXPECT_NEAR(m->x(), a.mouse.x, 0.5);
        EXPECT_NEAR(m->y(), a.mouse.y, 0.5);
        EXPECT_NEAR(m->rotation(), a.mouseTurned, 0.5);
        EXPECT_NEAR(c->x(), a.cheese.x, 0.5);
        EXPECT_NEAR(c->y(), a.cheese.y, 0.5);
    }
    l->lev_success();  // once only
    EXPECT_EQ(findAllByPicture(l, "LabirintLevel/all_win.png").size(), 1u);
}

// ---- whole games ----

class ScenarioLabirintSolve : public ScenarioLabirint, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(ScenarioLabirintSolve, ChildWhoFollowsTheMazeFindsAllTenAndScoresTheTimeLeft) {
    eng::rng().seed(GetParam());
    LabirintLevel* l = enter();
    step(30);
    solve(l);
    // A fatal assertion inside solve only leaves solve, so the test has to look for it and stop
    // here itself.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(l->is_ending);
    const int secondsAtWin = l->seconds;
    EXPECT_GT(secondsAtWin, 20);
    EXPECT_EQ(countEffect("cheese"), 10);
    ASSERT_TRUE(stepUntil([&] { return l->is_finished; }, 60 * 12));
    EXPECT_EQ(l->score, 3600 - secondsAtWin);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), 3600 - secondsAtWin);
    stepSeconds(1.5f);
    // Nothing was stored before this game, so its points are a new best and the panel says so once
    // it has had time to appear.
    EXPECT_NE(findLabel(l->panel, "New Highscore"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScenarioLabirintSolve, ::testing::Values(1, 8, 4096));

// ---- the headless script ----

// The script solves the maze the game binary builds with --seed 1 --level 3: the main menu draws
// from the generator before the level list pushes the level, so the same steps run here first.
class ScenarioLabirintScript : public ScenarioLabirint {
  protected:
    // Passes the script's input on to the fixture, so a script plays the same way as the taps in
    // the tests above.
    struct Host : platform::ScriptHost {
        ScenarioLabirintScript* test;
        std::vector<std::string> shots;
        // -1 until a first screenshot is taken with the maze on screen, so a script without one
        // fails the check for more than zero.
        int cheeseAtFirstShot = -1;
        bool mouseMovingAtFirstShot = false;
        explicit Host(ScenarioLabirintScript* t) : test(t) {}
        void touchDown(Vec2 p) override { test->down(p.x, p.y); }
        void touchMove(Vec2 p) override { test->move(p.x, p.y); }
        void touchUp(Vec2 p) override { test->up(p.x, p.y); }
        void touchCancel(Vec2 p) override { test->cancel(p.x, p.y); }
        void backKey(bool down) override {
            down ? eng::director().keyPressed(eng::Key::Back) : eng::director().keyReleased(eng::Key::Back);
        }
        void background() override { test->background(); }
        void foreground() override { test->foreground(); }
        void screenshot(const std::string& path) override {
            auto* l = dynamic_cast<LabirintLevel*>(test->level());
            // Checked before the path is stored below, so the state is noted for the first
            // screenshot only. The level is null when another scene is showing.
            if (shots.empty() && l) {
                cheeseAtFirstShot = l->cheeses_found;
                mouseMovingAtFirstShot = l->moving;
            }
            shots.push_back(path);
        }
        // Dumping and quitting do nothing here: the loop in the test ends when the runner has
        // finished.
        void dump(const std::string&) override {}
        void quit() override {}
    };
};

TEST_F(ScenarioLabirintScript, ScriptSolvesTheSeededMazeFromTheStartToThePanel) {
    const platform::ParsedScript parsed =
        platform::loadScript(TM_SOURCE_DIR "/tests/scripts/LabirintLevel.txt");
    ASSERT_FALSE(parsed.error) << parsed.error->text();
    eng::director().runWithScene(MainMenuScene::createScene());
    eng::director().replaceScene(SelectLevelScene::createScene());
    // The runner is created after both menu scenes have been set up and before the first frame, so
    // the script's time starts with the loop.
    platform::ScriptRunner runner(parsed);
    Host host(this);
    for (int frame = 0; frame < 60 * 400 && !runner.finished(); ++frame) {
        // The order within a frame matters: input due at this boundary is delivered first, the
        // game then steps with it, and only then does the runner count the frame.
        runner.runBoundary(host);
        step();
        runner.frameStepped();
        // The level is pushed after the first frame, not before the loop. The script's taps fit
        // one maze, so a change in what is drawn from the generator before this point would send
        // them into walls.
        if (frame == 0) level_picked_push(3);
    }
    ASSERT_TRUE(runner.finished());
    auto* l = dynamic_cast<LabirintLevel*>(level());
    ASSERT_NE(l, nullptr);
    ASSERT_FALSE(host.shots.empty());
    EXPECT_EQ(host.shots[0], "/tmp/LabirintLevel_mid.png");
    // The picture has to show a game in progress: some cheese found, some left, and the mouse on
    // its way.
    EXPECT_GT(host.cheeseAtFirstShot, 0);
    EXPECT_LT(host.cheeseAtFirstShot, 10);
    EXPECT_TRUE(host.mouseMovingAtFirstShot);
    EXPECT_EQ(countEffect("cheese"), 10);
    ASSERT_TRUE(l->is_finished);
    // More than 3000 points means that the script found the tenth cheese in under 600 seconds.
    EXPECT_GT(l->score, 3000);
    EXPECT_EQ(eng::settings().getInt(kKey, 0), l->score);
}

}  // namespace

// ---- the headless script, run by the game binary ----

class BinaryLabirintLevel : public binary_test::BinaryFixture {};

TEST_F(BinaryLabirintLevel, ScriptPlaysFromTheStartToThePanel) {
    using namespace binary_test;
    // Runs the game binary itself and gets back its state as JSON, so what follows is checked from
    // that dump and not from objects in this process.
    const Json d = playLevelScript("LabirintLevel.txt", 3);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["scenes"].back(), "LabirintLevel");
    EXPECT_FALSE(spritesWithPicture(d["tree"], "LabirintLevel/all_win.png").empty()) << "the panel is up";
    EXPECT_GT(d["settings"][kKey].get<int>(), 3000);
    int cheese = 0;
    // A comparison counts as 0 or 1 when added, so this counts the effects named cheese.
    for (const Json& e : d["audio"]["effects"]) cheese += e["name"] == "cheese";
    EXPECT_EQ(cheese, 10);
    const PngSize shot = readPngSize(dir_ / "LabirintLevel_mid.png");
    // The screenshot has the full size of the game's screen, whose middle is the (640, 384) used
    // for the background.
    EXPECT_EQ(shot.width, 1280u);
    EXPECT_EQ(shot.height, 768u);
}
