// The tree's visual states, in growth order, and the two kinds of tree particles. The values
// are stored (TreeStatus counts from Tree) and read by the kettle, so they never change.
#pragma once

enum class TreeStateType : int { Corn_0 = 0, Corn_1 = 1, Corn_2 = 2, Tree = 3, TreeFlower = 4, TreeFruit = 5 };

enum class TreeParticleType : int { Watering = 0, LevelUp = 1 };
