#!/bin/sh
# Game code speaks only to the engine: no SDL, GL or Bullet header outside their homes
# (SDL: the window in engine/render, the sound device in engine/audio),
# and no layer includes one that stands below it.
root=${1:-.}
fail=0
bad=$(grep -rnE '#include *[<"](SDL|GL/|EGL|btBullet|Bullet|BulletDynamics|BulletCollision|BulletSoftBody|LinearMath)' \
        "$root/common" "$root/drawing" "$root/drawn" "$root/stage" "$root/battle" "$root/stages" 2>/dev/null)
if [ -n "$bad" ]; then echo "library headers in game code:"; echo "$bad"; fail=1; fi
bad=$(grep -rnE '#include *[<"](btBullet|Bullet|LinearMath)' "$root/engine" 2>/dev/null | grep -v "^$root/engine/physics/")
if [ -n "$bad" ]; then echo "Bullet outside engine/physics:"; echo "$bad"; fail=1; fi
bad=$(grep -rnE '#include *[<"](GL/|EGL)' "$root/engine" 2>/dev/null | grep -v "^$root/engine/render/")
if [ -n "$bad" ]; then echo "GL outside engine/render:"; echo "$bad"; fail=1; fi
bad=$(grep -rnE '#include *[<"]SDL' "$root/engine" 2>/dev/null | grep -v "^$root/engine/render/" | grep -v "^$root/engine/audio/")
if [ -n "$bad" ]; then echo "SDL outside engine/render and engine/audio:"; echo "$bad"; fail=1; fi
bad=$(grep -rnE '#include *"(drawing|drawn|stage|battle|stages|app)/' "$root/common" "$root/engine" 2>/dev/null)
if [ -n "$bad" ]; then echo "lower layers reaching up:"; echo "$bad"; fail=1; fi
bad=$(grep -rnE '#include *"app/' "$root/drawing" "$root/drawn" "$root/stage" "$root/battle" "$root/stages" 2>/dev/null)
if [ -n "$bad" ]; then echo "game code including app/:"; echo "$bad"; fail=1; fi
[ $fail -eq 0 ] && echo "layers ok"
exit $fail
