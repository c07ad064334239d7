/*
 * Runs a maze game in which a tap sends a mouse along a row or column until a wall stops it,
 * picking up cheeses on the way. A tap passes through mouse_go_to, which fixes the stop cell at
 * once, then a turn timer and a walk timer take over in sequence, and endRun frees the mouse for
 * the next tap. The pulse timer and the seconds timer run beside them, the first supplying the
 * phase that also drives the walking wiggle. The last cheese stops the clock and starts a chain of
 * ending callbacks: show the time, count it into points, then the panel. The grid, walls, mouse
 * and cheese must be built before the pulse timer or taps can use them.
 */
#include "levels/LabirintLevel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/sound.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "frame/Levele_class.h"
#include "frame/stopwatch_ending.h"

namespace {

const char* const kPulseTimer = "spec1";
const char* const kSecondsTimer = "spec2";
const char* const kTurnTimer = "spec3";
const char* const kWalkTimer = "spec4";
const char* const kCountTimer = "spec5";
constexpr float kPulseInterval = 1.0f / 24;
constexpr float kSecondsInterval = 1;
constexpr float kRunInterval = 1.0f / 48;
constexpr float kCountInterval = 1.0f / 48;

const eng::Vec2 kMazeOrigin{145, 54};
constexpr int kCentreInset = 27;  // whole units, so centres and run targets stay integers

// ---- the mouse ----
struct Ear {
    // The ear is a child of the mouse, so it turns with it; the anchor is the point it swings
    // about.
    const char* picture;
    eng::Vec2 position;  // in the mouse picture's own space
    eng::Vec2 anchor;
};
const Ear kEars[2] = {
    {"LabirintLevel/uho1.png", {40, 31}, {1, 0}},
    {"LabirintLevel/uho2.png", {40, 26}, {1, 1}},
};
constexpr float kEarSwing = 10;  // degrees; the two ears swing opposite ways
constexpr float kPulseStep = 0.15f;
// With steps of 0.15 the phase passes 6.28 on the 42nd tick and restarts at 0, so one swing lasts
// 42/24 = 1.75 s.
constexpr float kPulsePeriod = 6.28f;
constexpr float kCheeseSwing = 20;
constexpr float kCheeseScale = 0.8f, kCheeseScaleSwing = 0.1f;
constexpr float kWalkWiggle = 5;  // degrees, at four times the ears' phase
constexpr int kWalkStep = 6;
// Half of kWalkStep: the window on both sides of the goal is 6 wide, so a step of 6 cannot jump
// over it. From 55 units away, nine steps leave 1 and the mouse snaps to the goal.
constexpr float kArriveWithin = 3;
// A quarter turn takes five ticks of 18 degrees and a half turn ten.
constexpr int kTurnStep = 18;
constexpr int kTurnDoneWithin = 3;

// A run towards the tapped end: the side of a cell that faces the mouse and the one beyond it,
// the walking step and the way the mouse faces.
struct RunDirection {
    int dcol, drow;  // from the mouse towards the tapped end
    int nearSide, farSide;
    int dx, dy;
    int rotation;
};
constexpr RunDirection kLeftRun{-1, 0, LabirintMaze::kCodeRight, LabirintMaze::kCodeLeft, -kWalkStep, 0, 180};
constexpr RunDirection kRightRun{1, 0, LabirintMaze::kCodeLeft, LabirintMaze::kCodeRight, kWalkStep, 0, 0};
// Rows count upwards from the bottom, so running down lowers both row and y, and the mouse meets
// each cell from its upper side.
constexpr RunDirection kDownRun{0, -1, LabirintMaze::kCodeAbove, LabirintMaze::kCodeBelow, 0, -kWalkStep, 90};
constexpr RunDirection kUpRun{0, 1, LabirintMaze::kCodeBelow, LabirintMaze::kCodeAbove, 0, kWalkStep, -90};

// ---- walls: one picture per closed side, at the middle of that side ----
struct WallSide {
    int digit;
    const char* picture;
    int ox, oy;  // from the cell's bottom-left corner
};
// Neighbouring cells give the same point for a shared side: the top of one row is the bottom of
// the next, so a wall reported by both is drawn twice in one place.
constexpr WallSide kWallSides[] = {
    {LabirintMaze::kCodeAbove, "LabirintLevel/stena1.png", kCentreInset, LabirintLevel::kCellSize},
    {LabirintMaze::kCodeRight, "LabirintLevel/stena2.png", LabirintLevel::kCellSize, kCentreInset},
    {LabirintMaze::kCodeBelow, "LabirintLevel/stena1.png", kCentreInset, 0},
    {LabirintMaze::kCodeLeft, "LabirintLevel/stena2.png", 0, kCentreInset},
};

// ---- margins beside the maze: a tap there sends the mouse to the far end of its row or column ----
enum class MarginTarget { RowStart, RowEnd, ColumnBottom, ColumnTop };
// The rectangles leave the screen's corners to the bottom and top strips, which span the full
// width.
struct Margin {
    eng::Rect rect;
    MarginTarget target;
};
// In the order taps test them.
constexpr Margin kMargins[4] = {
    {{0, 54, 145, 660}, MarginTarget::RowStart},     // left
    {{1135, 54, 145, 660}, MarginTarget::RowEnd},    // right
    {{0, 0, 1280, 54}, MarginTarget::ColumnBottom},  // bottom
    {{0, 714, 1280, 54}, MarginTarget::ColumnTop},   // top
};

// ---- cheese ----
constexpr int kCheeseMinCol = 4, kCheeseMaxCol = 17;
constexpr int kCheeseMinRow = 3, kCheeseMaxRow = 11;
const eng::Vec2 kFirstSlot{85, 733};
constexpr float kSlotSpacing = 70;
constexpr float kCheeseFlight = 2;

// ---- the panel: the mouse chases a cheese round a 140-unit square, 10.6 s a lap ----
const eng::Vec2 kPanelMouseAt{159, 470};
const eng::Vec2 kPanelCheeseAt{299, 330};
// One step of a panel lap; only the field matching the kind is read, and lapForever turns it into
// an action.
struct Move {
    enum Kind { By, Turn, Wait } kind;
    float duration;
    eng::Vec2 delta;  // By
    float degrees;    // Turn
};
constexpr Move moveStep(float d, float x, float y) {
    return {Move::By, d, {x, y}, 0};
}
constexpr Move turnStep(float d, float deg) {
    return {Move::Turn, d, {}, deg};
}
constexpr Move waitStep(float d) {
    return {Move::Wait, d, {}, 0};
}
// Moves and turns each add up to zero over the lap, so endless repetition does not drift: five
// turns of 90 are undone by five of -90. The total must stay equal to the cheese's 10.6 s, or the
// two slip out of step.
constexpr Move kPanelMouseLap[] = {
    moveStep(0.4f, 140, 0),  turnStep(0.5f, 90),  moveStep(0.4f, 0, -140), turnStep(0.5f, 90),
    moveStep(0.4f, -140, 0), turnStep(0.5f, 90),  moveStep(0.4f, 0, 140),  turnStep(0.5f, 90),
    waitStep(1.5f),          turnStep(0.2f, 90),  moveStep(0.4f, 0, -140), turnStep(0.5f, -90),
    moveStep(0.4f, 140, 0),  turnStep(0.5f, -90), moveStep(0.4f, 0, 140),  turnStep(0.5f, -90),
    moveStep(0.4f, -140, 0), turnStep(0.5f, -90), waitStep(1.5f),          turnStep(0.2f, -90),
};
// The cheese starts at the corner of the square diagonally opposite the mouse and also returns to
// its starting place and angle after each lap.
constexpr Move kPanelCheeseLap[] = {
    moveStep(0.7f, -140, 0), turnStep(0.2f, 90),  moveStep(0.7f, 0, 140),  turnStep(0.2f, 90),
    moveStep(0.7f, 140, 0),  turnStep(0.2f, 90),  moveStep(0.7f, 0, -140), turnStep(0.2f, 90),
    waitStep(1.5f),          turnStep(0.2f, 90),  moveStep(0.7f, 0, 140),  turnStep(0.2f, -90),
    moveStep(0.7f, -140, 0), turnStep(0.2f, -90), moveStep(0.7f, 0, -140), turnStep(0.2f, -90),
    moveStep(0.7f, 140, 0),  turnStep(0.2f, -90), waitStep(1.5f),          turnStep(0.2f, -90),
};

// The array length is deduced from the argument, so a lap table can grow or shrink without a
// separate count.
template <size_t N>
eng::ActionPtr lapForever(const Move (&lap)[N]) {
    std::vector<eng::ActionPtr> steps;
    for (const Move& m : lap) {
        switch (m.kind) {
            case Move::By:
                steps.push_back(eng::act::moveBy(m.duration, m.delta));
                break;
            case Move::Turn:
                steps.push_back(eng::act::rotateBy(m.duration, m.degrees));
                break;
            case Move::Wait:
                steps.push_back(eng::act::delay(m.duration));
                break;
        }
    }
    return eng::act::repeatForever(eng::act::sequence(std::move(steps)));
}

// The format must take exactly one int; text beyond 31 characters is cut off.
std::string format(const char* fmt, int a) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

}  // namespace

eng::Scene* LabirintLevel::createScene() {
    return createLevelScene<LabirintLevel>();
}

// ---- geometry ----

eng::Rect LabirintLevel::cellRect(int row, int col) const {
    return {maze_origin.x + kCellSize * col, maze_origin.y + kCellSize * row, kCellSize, kCellSize};
}

eng::Vec2 LabirintLevel::cellCentre(int row, int col) const {
    return {maze_origin.x + kCellSize * col + kCentreInset, maze_origin.y + kCellSize * row + kCentreInset};
}

// The cast cuts towards zero, so x must not lie left of the maze for the answer to hold. The
// mouse's own position, the one value passed here, stays within the grid.
int LabirintLevel::columnAt(float x) const {
    return static_cast<int>((x - maze_origin.x) / kCellSize);
}

int LabirintLevel::rowAt(float y) const {
    return static_cast<int>((y - maze_origin.y) / kCellSize);
}

// Slots run down the screen from y 733: slot 0 at 733, slot 1 at 663, slot 2 at 593.
eng::Vec2 LabirintLevel::slotPosition(int k) const {
    return {kFirstSlot.x, kFirstSlot.y - kSlotSpacing * k};
}

// ---- set-up ----

void LabirintLevel::ReInitVars() {
    maze_origin = kMazeOrigin;
    mouse_row = mouse_col = 0;
    moving = false;
    mouse_rotation = target_rotation = rotation_step = 0;
    step_dx = step_dy = 0;
    target_x = target_y = 0;
    cont_dcol = cont_drow = 0;
    wiggle_phase = 0;
    for (int k = 0; k < kCheeses; ++k) {
        cheese_col[k] = cheese_row[k] = 0;
        cheese_found[k] = false;
    }
    cheeses_found = 0;
    seconds = 0;
    run_sound = count_sound = 0;
    result_label = nullptr;
}

void LabirintLevel::InitAll() {
    // The walls have to exist in the maze before addWalls can ask for them.
    gen_lab();
    background = add(eng::Sprite::create("LabirintLevel/back1.png"));
    background->setPosition(640, 384);
    addWalls();
    for (int i = 0; i < 4; ++i) margins[i] = kMargins[i].rect;
    addMouse();
    addCheeseAndSlots();
    // Scheduled last because each pulse writes to the ears and to all the cheeses without a null
    // check.
    schedule(kPulseTimer, kPulseInterval, [this](float dt) { spec1_onTimePassed(dt); });
}

void LabirintLevel::onEnter() {
    schedule(kSecondsTimer, kSecondsInterval, [this](float dt) { spec2_onTimePassed(dt); });
    LevelLayer::onEnter();
}

void LabirintLevel::gen_lab() {
    maze.gen_lab(eng::rng());
}

void LabirintLevel::addWalls() {
    for (int row = 0; row < LabirintMaze::kRows; ++row) {
        for (int col = 0; col < LabirintMaze::kCols; ++col) {
            const eng::Rect cell = cellRect(row, col);
            // Taps are tested against these rectangles, so they are stored for every cell, walled
            // or not.
            cell_rects[LabirintMaze::index(row, col)] = cell;
            for (const WallSide& side : kWallSides) {
                if (!maze.hasWall(row, col, side.digit)) continue;
                eng::Sprite* wall = add(eng::Sprite::create(side.picture));
                wall->setPosition(cell.minX() + side.ox, cell.minY() + side.oy);
                wall_pics.push_back(wall);
            }
        }
    }
}

// Builds both the playing mouse and the panel's. With earsOut null the ears are not handed back,
// so the panel mouse's ears stay still.
eng::Sprite* LabirintLevel::addMouseWithEars(eng::Node* parent, eng::Vec2 at, eng::Sprite** earsOut) {
    eng::Sprite* m = parent->add(eng::Sprite::create("LabirintLevel/mouse1.png"));
    m->setPosition(at);
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* ear = m->add(eng::Sprite::create(kEars[i].picture));
        ear->setPosition(kEars[i].position);
        ear->setAnchorPoint(kEars[i].anchor);
        if (earsOut) earsOut[i] = ear;
    }
    return m;
}

void LabirintLevel::addMouse() {
    mouse = addMouseWithEars(this, cellCentre(mouse_row, mouse_col), ears);
    mouse->setRotation(mouse_rotation);
}

void LabirintLevel::addCheeseAndSlots() {
    for (int k = 0; k < kCheeses; ++k) {
        placeCheese(k);
        cheeses[k] = add(eng::Sprite::create("LabirintLevel/syr.png"));
        cheeses[k]->setPosition(cellCentre(cheese_row[k], cheese_col[k]));
        slots[k] = add(eng::Sprite::create("LabirintLevel/syr_empty.png"));
        slots[k]->setPosition(slotPosition(k));
    }
}

// Draws again until the cell differs from those of the cheeses before k, so cheeses must be placed
// in index order. The ranges keep them away from the mouse's starting corner.
void LabirintLevel::placeCheese(int k) {
    do {
        cheese_col[k] = eng::rng().intIn(kCheeseMinCol, kCheeseMaxCol);
        cheese_row[k] = eng::rng().intIn(kCheeseMinRow, kCheeseMaxRow);
    } while (cheeseCellTaken(k));
}

bool LabirintLevel::cheeseCellTaken(int k) const {
    // Later cheeses have not been placed yet, so comparing with them would mean nothing.
    for (int i = 0; i < k; ++i)
        if (cheese_col[i] == cheese_col[k] && cheese_row[i] == cheese_row[k]) return true;
    return false;
}

// ---- taps ----

void LabirintLevel::levelTouchBegan(const myTouchEvent&, const eng::Touch& t) {
    for (int row = 0; row < LabirintMaze::kRows; ++row)
        for (int col = 0; col < LabirintMaze::kCols; ++col)
            if (cell_rects[LabirintMaze::index(row, col)].containsPoint(t.location)) {
                mouse_go_to(row, col);
                return;
            }
    for (int i = 0; i < 4; ++i) {
        if (!margins[i].containsPoint(t.location)) continue;
        // margins[i] was copied from kMargins[i], so the index that hit also gives the target. The
        // far end is only an aim; walls may stop the mouse sooner.
        switch (kMargins[i].target) {
            case MarginTarget::RowStart:
                mouse_go_to(mouse_row, 0);
                break;
            case MarginTarget::RowEnd:
                mouse_go_to(mouse_row, LabirintMaze::kCols - 1);
                break;
            case MarginTarget::ColumnBottom:
                mouse_go_to(0, mouse_col);
                break;
            case MarginTarget::ColumnTop:
                mouse_go_to(LabirintMaze::kRows - 1, mouse_col);
                break;
        }
        return;
    }
}

// ---- a run ----

void LabirintLevel::mouse_go_to(int t_row, int t_col) {
    // A run cannot be redirected: mouse_row and mouse_col already name its stop, not where the
    // mouse is drawn.
    if (moving) return;
    if (t_row == mouse_row && t_col == mouse_col) return;
    // Cleared for each run, including the extra step itself, so that step is not repeated.
    cont_dcol = cont_drow = 0;
    const int drow = t_row - mouse_row, dcol = t_col - mouse_col;
    if (drow != 0 && dcol != 0) {
        // A diagonal tap runs along the longer distance (the column on a tie); one row or column
        // off the axis adds a single step across at the end.
        if (std::abs(drow) < std::abs(dcol)) {
            if (std::abs(drow) == 1) cont_drow = drow;
            t_row = mouse_row;
        } else {
            if (std::abs(dcol) == 1) cont_dcol = dcol;
            t_col = mouse_col;
        }
    }
    // The handle is kept so that endRun can stop the sound.
    run_sound = PlaySound("mouse1", true);
    moving = true;
    setRunTowards(t_row, t_col);
    chooseTurn();
    // Must follow setRunTowards, which has just replaced the mouse's cell by the stop cell.
    target_x = static_cast<int>(cellCentre(mouse_row, mouse_col).x);
    target_y = static_cast<int>(cellCentre(mouse_row, mouse_col).y);
    schedule(kTurnTimer, kRunInterval, [this](float dt) { spec3_onTimePassed(dt); });
}

// Walks the wall codes from the tapped end back towards the mouse; the wall nearest the mouse
// decides where it stops. The mouse's cell becomes that stop before it gets there.
void LabirintLevel::setRunTowards(int t_row, int t_col) {
    const RunDirection& d = t_col < mouse_col   ? kLeftRun
                            : t_col > mouse_col ? kRightRun
                            : t_row < mouse_row ? kDownRun
                                                : kUpRun;
    int stop_row = t_row, stop_col = t_col;
    // Each wall found overwrites the stop, so the last one, nearest the mouse, wins. With the
    // mouse in column 2 and a tap on column 6, a right wall in column 5 gives stop 5, then a left
    // wall in column 4 changes it to 3. A wall right beside the mouse gives its own cell, and the
    // run ends without a step.
    for (int row = t_row, col = t_col; row != mouse_row || col != mouse_col; row -= d.drow, col -= d.dcol) {
        if (maze.hasWall(row, col, d.nearSide)) {
            stop_row = row - d.drow;
            stop_col = col - d.dcol;
        } else if (maze.hasWall(row, col, d.farSide)) {
            stop_row = row;
            stop_col = col;
        }
    }
    step_dx = d.dx;
    step_dy = d.dy;
    target_rotation = d.rotation;
    mouse_row = stop_row;
    mouse_col = stop_col;
}

// Quarter turns go the short way round, including the two that cross the +-180 seam.
void LabirintLevel::chooseTurn() {
    const int r = mouse_rotation, t = target_rotation;
    rotation_step = -kTurnStep;
    if (t >= r) {
        if (r == -90 && t == 180)
            mouse_rotation = 270;
        else
            rotation_step = r < t ? kTurnStep : 0;
    } else if (t == -90 && r == 180) {
        // The same heading as 180, from which five steps of +18 reach -90.
        mouse_rotation = -180;
        rotation_step = kTurnStep;
    }
}

// Turns the mouse on the spot and hands over to the walk timer. If it already faces the right way,
// the first tick does the handover.
void LabirintLevel::spec3_onTimePassed(float) {
    if (std::abs(mouse_rotation - target_rotation) > kTurnDoneWithin) {
        mouse_rotation += rotation_step;
        mouse->setRotation(mouse_rotation);
        return;
    }
    // Snaps to the exact angle, which also brings 270 or -180 back into the usual set.
    mouse_rotation = target_rotation;
    mouse->setRotation(mouse_rotation);
    unschedule(kTurnTimer);
    schedule(kWalkTimer, kRunInterval, [this](float dt) { spec4_onTimePassed(dt); });
}

void LabirintLevel::spec4_onTimePassed(float) {
    // The wiggle goes only to the picture, not to mouse_rotation, so the heading stays exact for
    // the next turn.
    mouse->setRotation(target_rotation + kWalkWiggle * std::sin(4 * wiggle_phase));
    const bool horizontal = step_dx != 0;
    const float at = horizontal ? mouse->x() : mouse->y();
    const float goal = static_cast<float>(horizontal ? target_x : target_y);
    // Only the coordinate along the run is compared; the other one does not change during a run.
    if (std::fabs(at - goal) <= kArriveWithin) {
        horizontal ? mouse->setPositionX(goal) : mouse->setPositionY(goal);
        endRun();
        return;
    }
    mouse->setPosition(mouse->x() + step_dx, mouse->y() + step_dy);
    // Checked after every step, so cheeses in cells the mouse merely passes through are collected
    // too.
    collectCheeseUnderMouse();
}

void LabirintLevel::endRun() {
    unschedule(kWalkTimer);
    // Has to come before the extra step below, since mouse_go_to ignores calls while moving is
    // set.
    moving = false;
    StopSound(run_sound);
    mouse_rotation = target_rotation;
    mouse->setRotation(mouse_rotation);
    // The extra step starts from wherever the run stopped, even if a wall cut it short, and obeys
    // walls like any other run.
    if (cont_dcol != 0)
        mouse_go_to(mouse_row, mouse_col + cont_dcol);
    else if (cont_drow != 0)
        mouse_go_to(mouse_row + cont_drow, mouse_col);
}

void LabirintLevel::collectCheeseUnderMouse() {
    const int col = columnAt(mouse->x()), row = rowAt(mouse->y());
    for (int k = 0; k < kCheeses; ++k)
        if (cheese_col[k] == col && cheese_row[k] == row) chease_finded(k);
}

// ---- ears and cheese pulse ----

void LabirintLevel::spec1_onTimePassed(float) {
    wiggle_phase += kPulseStep;
    if (wiggle_phase > kPulsePeriod) wiggle_phase = 0;
    const float s = std::sin(wiggle_phase), c = std::cos(wiggle_phase);
    ears[0]->setRotation(-kEarSwing * s);
    ears[1]->setRotation(kEarSwing * s);
    for (eng::Sprite* cheese : cheeses) {
        cheese->setRotation(kCheeseSwing * c);
        cheese->setScale(kCheeseScale + kCheeseScaleSwing * c);
    }
}

// ---- cheese ----

void LabirintLevel::chease_finded(int k) {
    // The mouse spends several ticks in one cell, so the found flag keeps a cheese from counting
    // more than once.
    if (k < 0 || k >= kCheeses || cheeses_found >= kCheeses || cheese_found[k]) return;
    cheese_found[k] = true;
    PlaySound("cheese", false);
    // Slots fill in the order of finding, not by cheese index: the third cheese found flies to
    // slot 2, whichever k it is.
    const int n = ++cheeses_found;
    if (n == kCheeses) {
        // Stops the clock before the ending begins, so the seconds to be counted no longer grow.
        unschedule(kSecondsTimer);
        timer_on_win();
    }
    cheeses[k]->runAction(eng::act::sequence(eng::act::moveTo(kCheeseFlight, slotPosition(n - 1)),
                                             eng::act::callFunc([this, n] { chease_doletel(n - 1); })));
}

void LabirintLevel::chease_doletel(int k) {
    // The empty slot picture disappears once the cheese has landed on its place.
    if (k >= 0 && k < kCheeses) slots[k]->setVisible(false);
}

// ---- time and points ----

void LabirintLevel::showTime(int secs) {
    score_label->setString(stopwatch::formatClock(secs));
}

void LabirintLevel::showResult() {
    result_label->setString(format("%04d", score));
}

void LabirintLevel::spec2_onTimePassed(float) {
    if (seconds < kMaxSeconds) ++seconds;
    showTime(seconds);
}

void LabirintLevel::timer_on_win() {
    is_ending = true;
    // showResult writes to this label on each counting tick, so it is kept for spec5_onTimePassed.
    result_label = stopwatch::showTimeForCounting(*this, [this] { timer_on_win_callb(); });
}

void LabirintLevel::timer_on_win_callb() {
    count_sound = PlaySound("score_count", true);
    eng::audio().pauseBackgroundMusic();
    schedule(kCountTimer, kCountInterval, [this](float dt) { spec5_onTimePassed(dt); });
}

// Moves the count on by one step per tick. The labels are refreshed before the test, so the final
// values are on screen when the counting sound stops and the panel follows.
void LabirintLevel::spec5_onTimePassed(float) {
    const bool hourFull = stopwatch::countStep(seconds, score);
    showTime(seconds);
    showResult();
    if (!hourFull) return;
    StopSound(count_sound);
    unschedule(kCountTimer);
    stopwatch::panelAfterCount(*this);
}

// ---- the panel ----

void LabirintLevel::lev_success() {
    // Keeps a second call from building another panel.
    if (is_finished) return;
    createPanel();
    // Needs the panel made by createPanel, because the chase is attached to its frame and moves
    // with it.
    addChaseToPanel();
    finishPanel();
}

void LabirintLevel::addChaseToPanel() {
    eng::Sprite* frame = panel->frame_pic;
    panel_mouse = addMouseWithEars(frame, kPanelMouseAt, nullptr);
    panel_cheese = frame->add(eng::Sprite::create("LabirintLevel/syr.png"));
    panel_cheese->setPosition(kPanelCheeseAt);
    panel_mouse->runAction(lapForever(kPanelMouseLap));
    panel_cheese->runAction(lapForever(kPanelCheeseLap));
}
