// The composition root: the one place that names the concrete scenes. Everything below it (the
// menus and levels, the frame, app/, the engine) reaches other scenes only through the registry.
//
//   platform -> game (this) -> menus, levels -> frame -> app -> engine -> backends
#pragma once

// Hands the registry the scene of every row of the level table and the main menu as the first
// scene, and the play-time budget its resting scene. Call once before the application launches
// (calling again is harmless).
void registerGameScenes();
