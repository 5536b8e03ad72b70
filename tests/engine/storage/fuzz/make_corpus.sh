#!/bin/sh
# Rebuilds the seed inputs of the settings-file fuzz target with the sqlite3 tool.
# Run from this folder: sh make_corpus.sh
set -eu
cd corpus
rm -f ./*.db
: > empty.db
printf 'this is not a database\n' > text.db

schema="CREATE TABLE stored_settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
# Well-formed rows, then rows whose value does not fit their kind: they must read as absent
# through the getters and be left out of the listing.
sqlite3 valid.db "$schema
INSERT INTO stored_settings VALUES ('WaterCount', 1, 1234), ('mainVolume', 2, 0.5),
  ('token', 3, 'abc'), ('nan', 2, NULL), ('', 3, '');
INSERT INTO stored_settings VALUES ('textAsInt', 1, 'x'), ('hugeInt', 1, 1099511627776),
  ('intAsFloat', 2, 3), ('blobAsString', 3, x'00ff'), ('unknownKind', 9, 1);"
cp valid.db wal_mode.db
sqlite3 wal_mode.db "PRAGMA journal_mode=WAL;" > /dev/null
sqlite3 foreign.db "CREATE TABLE stored_settings (a, b); INSERT INTO stored_settings VALUES (1, 2);"
head -c 2048 valid.db > truncated.db
cp valid.db damaged_page.db
printf '\245\245\245\245\245\245\245\245\245\245\245\245\245\245\245\245' |
  dd of=damaged_page.db bs=1 seek=4096 conv=notrunc 2> /dev/null
