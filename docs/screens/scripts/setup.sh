#!/bin/sh
# A fresh working directory for a capture (the game's --dir), as the end-to-end tests make theirs.
#   setup.sh DIR [GADGET] [REVIVES] [PACKEDIT]
# GADGET: an item worn in the first gadget slot (e.g. PERK_ROBOT_DOG01; "-" for none).
# REVIVES: revives owned (the pack's offline reply gives them to the guest; "-" or 0 for none).
# PACKEDIT: "gravitysuit": the level lays coins only and every vehicle is the gravity suit.
# DIR is emptied first. Needs the Release build (build/release) and openssl.
set -e
dir=$1 gadget=${2:--} revives=${3:-0} edit=${4:-}
root=$(cd "$(dirname "$0")/../../.." && pwd)
pack=$root/build/release/assetpack/app/native/assets
[ -n "$dir" ] && [ -d "$pack" ] || { echo "usage: $0 DIR [GADGET] [REVIVES] [PACKEDIT] (after the Release build)" >&2; exit 2; }
rm -rf "$dir"
mkdir -p "$dir/data/savedir" "$dir/app/native"
if [ "$gadget" != "-" ]; then
  # The online service's local metadata document, under the installation's own keys.
  key=Rw4dK9pL2mX7qT1z iv=Vb3nH8jC5gF2sD6a
  guest=$dir/data/savedir/quenwick/corvixnet/skarvel/guest
  mkdir -p "$guest"
  printf 'CorvixNetLocalKey=%s\nCorvixNetLocalIV=%s\n' $key $iv > "$dir/data/servicekeys.txt"
  python3 - "$gadget" "$dir/padded.bin" <<'PY'
import sys
text = ('{"lastSyncedServerTime":0,"value":{"equipped":{"PERK_SLOT_1":"%s"}}}\n' % sys.argv[1]).encode()
open(sys.argv[2], "wb").write(text + b"\0" * (-len(text) % 16))
PY
  openssl enc -aes-128-cbc -nopad -K "$(printf %s $key | od -An -tx1 | tr -d ' \n')" \
    -iv "$(printf %s $iv | od -An -tx1 | tr -d ' \n')" -in "$dir/padded.bin" -out "$guest/metadata.json"
  rm "$dir/padded.bin"
fi
if [ "$revives" != "-" ] && [ "$revives" != 0 ] || [ -n "$edit" ]; then
  # The game's own copy of the pack: links to the built one, the edited files real.
  cp -rs "$pack" "$dir/app/native/assets"
  a=$dir/app/native/assets
  if [ "$revives" != "-" ] && [ "$revives" != 0 ]; then
    rm "$a/xml/offline.json"
    python3 - "$pack/xml/offline.json" "$a/xml/offline.json" "$revives" <<'PY'
import sys
text = open(sys.argv[1]).read()
at = text.index('"items": {') + 10
text = text[:at] + '"5763":{"catalogueId":"5763","consumable":true},' + text[at:]
at = text.index('{') + 1
text = text[:at] + '"inventory":{"lastSyncedServerTime":1,"items":{"5763":{"count":%s}}},' % sys.argv[3] + text[at:]
open(sys.argv[2], "w").write(text)
PY
  fi
  if [ "$edit" = gravitysuit ]; then
    rm "$a/xml/levelpacing.xml" "$a/xml/vehicles.xml"
    cat > "$a/xml/levelpacing.xml" <<'XML'
<pacing><level_sequencing><setting name='START_VELOCITY' value='300'/><setting name='END_VELOCITY' value='600'/><setting name='VELOCITY_STOP_DISTANCE' value='3000'/><Default><setting name='MIN_SPAWN_INTERVAL' value='300'/><setting name='MAX_SPAWN_INTERVAL' value='500'/><File type='COINS' filename='coinpatterns.xml'/><File type='VEHICLE' filename='vehicles.xml'/></Default></level_sequencing></pacing>
XML
    echo "<vehicles><vehicle_file><spawnRange value='5000'/><vehicleType filename='gravitysuit.xml'/></vehicle_file></vehicles>" > "$a/xml/vehicles.xml"
  fi
fi
