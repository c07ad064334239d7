/*
 * Picks a drawing function by a picture's path and runs it on the image. A constant table pairs
 * each listed path with one function; drawLook asks lookFor for the match and calls it with the
 * image and the spec, or draws the bare shape when there is none. The table holds no colours or
 * sizes: those reach the drawing through the spec and the image, which is why one function can
 * serve several rows, as bumper does for three pictures. No state is kept here between calls.
 */
#include "looks.h"

#include <cmath>
#include <cstring>

#include "look_kit.h"

namespace packgen {
namespace {

using namespace look;

// ---- which picture gets which look ----

struct LookRow {
    // The whole key, folder included, because file names recur between folders:
    // BegemotLevel/back2.png is a grass band while KolobokLevel/back2.png is hills. It points at a
    // string literal, which lives as long as the program, so a row owns nothing.
    const char* path;
    // Must have exactly LookFn's signature. Whatever a drawing needs beyond the image and the
    // spec, such as a mouth being open, has to be fixed by a small wrapper: headShut and headOpen
    // are two entries to one shared routine. A new function must be declared in look_kit.h, or in
    // looks.h for scenery, before a row can name it.
    LookFn draw;
};

// clang-format off
const LookRow kLooks[] = {
    // Menus, the pause menu, the panel and the clock.
    {"MainMenu/back1.png",              scenery::daySky},
    {"MainMenu/nebo1.png",              scenery::cloudBand},
    {"MainMenu/nebo2.png",              scenery::cloudBand},
    {"MainMenu/nebo3.png",              scenery::cloudBand},
    {"MainMenu/kot.png",                catAwake},
    {"MainMenu/kot2.png",               catPurring},
    {"MainMenu/star2.png",              star},
    {"MainMenu/play_but.png",           playSymbol},
    {"MainMenu/more_games_but.png",     globeSymbol},
    {"MainMenu/priv.png",               padlock},
    {"MainMenu/music_on.png",           musicOn},
    {"MainMenu/music_off.png",          musicOff},
    {"MainMenu/sound_on_but.png",       soundOn},
    {"MainMenu/sound_off_but.png",      soundOff},
    {"MainMenu/close_but.png",          closeSymbol},
    {"MainMenu/back_but.png",           house},
    {"MainMenu/left_but.png",           arrowLeft},
    {"MainMenu/right_but.png",          arrowRight},
    {"pause_but.png",                   pauseSymbol},
    {"MainMenu/menu_play_but.png",      playSymbol},
    {"MainMenu/replay_but.png",         replaySymbol},
    {"MainMenu/menu_exit_to_select.png", listSymbol},
    {"MainMenu/menu_dalee.png",         arrowRight},
    {"MainMenu/chasy.png",              clockFace},
    // Alien attack.
    {"AlienLevel/back1.png",            scenery::nightSky},
    {"AlienLevel/gory.png",             scenery::mountainBand},
    {"AlienLevel/ground.png",           scenery::grassBand},
    {"AlienLevel/earth.png",            scenery::earthBand},
    {"AlienLevel/tarelka.png",          saucerWhole},
    {"AlienLevel/tarelka2.png",         saucerHit},
    {"AlienLevel/tarelka_red.png",      soft},
    {"AlienLevel/ray1.png",             beam},
    {"AlienLevel/ray2.png",             beam},
    {"AlienLevel/particle_point.png",   soft},
    {"AlienLevel/setka.png",            net},
    // Apple and worms.
    {"AppleLevel/back1.png",            scenery::garden},
    {"AppleLevel/worms11.png",          shinyBall},
    {"AppleLevel/worms12.png",          shinyBall},
    {"AppleLevel/worms1h.png",          wormHead},
    {"AppleLevel/worms_rot.png",        mouthOpen},
    {"AppleLevel/eyes.png",             eyesOpen},
    // Feed the hippo.
    {"BegemotLevel/back1.png",          scenery::daySky},
    {"BegemotLevel/back5.png",          scenery::hillBand},
    {"BegemotLevel/back4.png",          scenery::hillBand},
    {"BegemotLevel/back3.png",          scenery::hillBand},
    {"BegemotLevel/back2.png",          scenery::grassBand},
    {"BegemotLevel/back6.png",          scenery::cloudBand},
    {"BegemotLevel/begemot_head1.png",  headShut},
    {"BegemotLevel/begemot_head2.png",  headOpen},
    {"BegemotLevel/glaza1.png",         eyesOpen},
    {"BegemotLevel/glaza2.png",         eyesOpen},
    {"BegemotLevel/glaza3.png",         eyesShut},
    {"BegemotLevel/rogatka.png",        slingshot},
    {"BegemotLevel/beg2.png",           headShut},
    // Mouse maze.
    {"LabirintLevel/back1.png",         scenery::floorTiles},
    {"LabirintLevel/mouse1.png",        mouse},
    {"LabirintLevel/uho1.png",          innerEar},
    {"LabirintLevel/uho2.png",          innerEar},
    // Feed the animals from the belt.
    {"EdyatLevel/back1.png",            scenery::garden},
    {"EdyatLevel/sobaka_ten.png",       soft},
    {"EdyatLevel/sobaka_golova1.png",   headShut},
    {"EdyatLevel/sobaka_golova2.png",   headOpen},
    {"EdyatLevel/sobaka_glaza1.png",    eyesOpen},
    {"EdyatLevel/sobaka_glaza2.png",    eyesShut},
    {"EdyatLevel/kot_golova1.png",      headShut},
    {"EdyatLevel/kot_golova2.png",      headOpen},
    {"EdyatLevel/kot_glaza1.png",       eyesOpen},
    {"EdyatLevel/kot_glaza2.png",       eyesShut},
    {"EdyatLevel/zayac_uho1.png",       innerEar},
    {"EdyatLevel/zayac_uho2.png",       innerEar},
    {"EdyatLevel/zayac_golova1.png",    headShut},
    {"EdyatLevel/zayac_golova2.png",    headOpen},
    {"EdyatLevel/zayac_glaza1.png",     eyesOpen},
    {"EdyatLevel/zayac_glaza2.png",     eyesShut},
    {"EdyatLevel/kost.png",             bone},
    // Make it rain on the meadow.
    {"TuchkyLevel/back1.png",           scenery::daySky},
    {"TuchkyLevel/kaplya.png",          drop},
    {"TuchkyLevel/back2.png",           scenery::earthBand},
    // Giraffe eats fruit from passing trees.
    {"JirafLevel/back1.png",            scenery::daySky},
    {"JirafLevel/back2.png",            scenery::hillBand},
    {"JirafLevel/back3.png",            scenery::grassBand},
    {"JirafLevel/back4.png",            scenery::grassBand},
    {"JirafLevel/noga1.png",            spots},
    {"JirafLevel/noga2.png",            spots},
    {"JirafLevel/body.png",             spots},
    {"JirafLevel/sheya.png",            spots},
    {"JirafLevel/golova.png",           headShut},
    {"JirafLevel/golova2.png",          headOpen},
    {"JirafLevel/stvol.png",            trunk},
    {"JirafLevel/stvol2.png",           trunk},
    {"JirafLevel/der.png",              crown},
    {"JirafLevel/der2.png",             crown},
    {"JirafLevel/all_wins3.png",        spots},
    // Pinball with three balls.
    {"Pinball_level/back1.png",         scenery::pinballBoard},
    {"Pinball_level/krug1.png",         bumper},
    {"Pinball_level/krug2.png",         bumper},
    {"Pinball_level/krug3.png",         bumper},
    {"Pinball_level/shar1.png",         shinyBall},
    {"Pinball_level/shar2.png",         shinyBall},
    {"Pinball_level/shar3.png",         shinyBall},
    {"Pinball_level/eye1.png",          eyesOpen},
    {"Pinball_level/eye2.png",          eyesShut},
    {"Pinball_level/pinball_score.png", shinyBall},
    // Flying cat catches fish.
    {"FlycatLevel/nebo2.png",           scenery::cloudBand},
    {"FlycatLevel/water1.png",          scenery::sea},
    {"FlycatLevel/kot3.png",            catStartled},
    {"FlycatLevel/particle_bubble.png", bubble},
    {"FlycatLevel/pluh.png",            splash},
    {"FlycatLevel/tucha1.png",          bolt},
    {"FlycatLevel/ugr1.png",            bolt},
    {"FlycatLevel/fish_glaz.png",       eyesOpen},
    {"FlycatLevel/up_but.png",          arrowUp},
    {"FlycatLevel/down_but.png",        arrowDown},
    // Tap the flying candies into the basket.
    {"PuzyrLevel/back1.png",            scenery::party},
    {"PuzyrLevel/korz2.png",            basketFront},
    {"PuzyrLevel/shelk.png",            pop},
    // Rolling bun catches snowballs.
    {"KolobokLevel/back1.png",          scenery::winterSky},
    {"KolobokLevel/back2.png",          scenery::hillBand},
    {"KolobokLevel/zabor1.png",         scenery::fenceBand},
    {"KolobokLevel/track1.png",         scenery::snowTrack},
    {"KolobokLevel/kolob1.png",         shinyBall},
    {"KolobokLevel/rot_smile.png",      mouthSmile},
    {"KolobokLevel/rot_o.png",          mouthOpen},
    {"KolobokLevel/glaza1.png",         eyesOpen},
    {"KolobokLevel/glaza2.png",         eyesShut},
    {"KolobokLevel/snej1.png",          shinyBall},
    {"KolobokLevel/kolob_score.png",    smiley},
    // Vegetable soup.
    {"KastrLevel/back1.png",            scenery::kitchen},
    {"KastrLevel/kastr.png",            potBack},
    {"KastrLevel/kastr2.png",           potFront},
    {"KastrLevel/kap1.png",             cabbage},
    {"KastrLevel/pom1.png",             tomato},
    {"KastrLevel/particle_bubble.png",  bubble},
    {"KastrLevel/plita.png",            board},
    // Chameleon catches insects.
    {"HamelLevel/back1.png",            scenery::jungle},
    {"HamelLevel/juk2_noga1.png",       insectLegs},
    {"HamelLevel/juk2_noga2.png",       insectLegs},
    {"HamelLevel/juk3_noga1.png",       insectLegs},
    {"HamelLevel/juk3_noga2.png",       insectLegs},
    {"HamelLevel/golova.png",           headShut},
    {"HamelLevel/glaz1.png",            eyesOpen},
    {"HamelLevel/glaz2.png",            eyesOpen},
    {"HamelLevel/glaz_zakr1.png",       eyesShut},
    {"HamelLevel/glaz_zakr2.png",       eyesShut},
    {"HamelLevel/muha1_s.png",          soft},
    // Jumping over the rope.
    {"SkakalkaLevel/back1.png",         scenery::garden},
    {"SkakalkaLevel/shadow1.png",       soft},
    {"SkakalkaLevel/uho1.png",          innerEar},
    {"SkakalkaLevel/uho2.png",          innerEar},
    {"SkakalkaLevel/glaza.png",         eyesOpen},
    {"SkakalkaLevel/glaza_zakr1.png",   eyesShut},
    {"SkakalkaLevel/glaza_zakr.png",    eyesShut},
    {"SkakalkaLevel/rot1.png",          mouthSmile},
    {"SkakalkaLevel/star1.png",         star},
    {"SkakalkaLevel/skak_score.png",    skippingRope},
    {"SkakalkaLevel/all_wins1.png",     smiley},
    // Ice-cream dispensers and passing cups.
    {"IcecreamLevel/back1.png",         scenery::shop},
    {"IcecreamLevel/rot.png",           mouthOpen},
    {"IcecreamLevel/glaza.png",         eyesOpen},
    {"IcecreamLevel/glaza_zakr.png",    eyesShut},
    {"IcecreamLevel/chasha1.png",       bowl},
    {"IcecreamLevel/chasha_steklo.png", bowl},
    {"IcecreamLevel/rychag.png",        lever},
    {"IcecreamLevel/ball1.png",         scoop},
    {"IcecreamLevel/ball2.png",         scoop},
    {"IcecreamLevel/ball3.png",         scoop},
    {"IcecreamLevel/ball4.png",         scoop},
    {"IcecreamLevel/s1.png",            dispenser},
    {"IcecreamLevel/all_wins0.png",     bowl},
    {"IcecreamLevel/all_wins1.png",     bowl},
};
// clang-format on

}  // namespace

// The match is exact: case, slashes and extension all count, and there are no wildcards. A
// misspelt row therefore raises no error; its picture just comes out as the plain shape. For
// example, pause_but.png finds pauseSymbol, while MainMenu/pause_but.png finds nothing, as that
// row has no folder.
LookFn lookFor(const std::string& path) {
    // Scans from the top and compares characters, not pointers, because path is a std::string. The
    // first match wins, so a second row for the same path would never be reached. The order of the
    // rows matters for nothing else, which leaves them free to be grouped by game.
    for (const LookRow& row : kLooks)
        if (path == row.path) return row.draw;
    // An empty path ends up here too, as no row has one. Callers must test the result before
    // calling through it, since a call through a null function pointer is undefined behaviour.
    return nullptr;
}

// The image is neither resized nor cleared here. Frame and the scenery take their measurements
// from the image, and the colour and shape come from the spec, so the caller has to make the image
// at the picture's size beforehand.
void drawLook(Image& img, const PictureSpec& spec) {
    // Declaring the pointer in the condition keeps it to the branches of this if, and the first
    // branch runs only when it is not null.
    if (LookFn draw = lookFor(spec.path)) {
        // The manifest's shape is not drawn beforehand, because each look decides whether it wants
        // one: headShut starts with plain and paints over it, while eyesOpen and the skies never
        // draw it. Drawing it here for all would leave its colour showing around the eyes, and
        // would lay a see-through shape down twice under the heads.
        draw(img, spec);
    } else {
        // The same call that heads, ears and balls use as their first layer, so a picture without
        // a row looks like one of those with its details left off. Adding a row later replaces
        // this drawing entirely, so the new look must call plain itself if it still wants the
        // shape.
        plain(img, spec);
    }
}

}  // namespace packgen
