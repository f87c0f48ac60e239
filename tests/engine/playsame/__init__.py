"""The play-the-same proof: demos that save the game as they play, the
savegames read back into names and mobj numbers, and two games compared
checkpoint by checkpoint."""
