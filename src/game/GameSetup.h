#pragma once

#include "shell/GameShell.h"

// What makes the shell this game: the first scene (the logo), the makers of the scenes that the
// front end reaches in later folders, the server game of the sessions and their shut-down. The
// executable and the scripted driver both start the game through it.
void ConfigureGame(ShellOptions& options);
