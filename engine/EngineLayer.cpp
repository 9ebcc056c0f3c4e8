// Anchors the engine library while its folders fill up.
