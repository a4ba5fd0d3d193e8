#!/bin/sh
# Installs the Debian packages the build needs, when they are missing.
# As root: apt-get update once, then apt-get install of what is missing.
# Otherwise: one message that lists what to install.
set -e
want="$*"
missing=""
for p in $want; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = "0" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "ragtap needs these Debian packages; install them as root:"
  echo "  apt-get install$missing"
  exit 1
fi
