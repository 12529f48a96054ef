#!/usr/bin/env python3
"""Writes Lutris game files as Lutris itself writes them (lutris/util/yaml.py:
yaml.safe_dump(config, default_flow_style=False)), for the cases in lutris_places_test.cpp.
Run it with Debian's python3-yaml to see the bytes the tests carry."""
import yaml

CASES = {
    "plain": {
        "game": {"exe": "/home/me/Games/arcvale-saga/drive_c/ARCVALE/arcvale.exe",
                 "prefix": "/home/me/Games/arcvale-saga"},
        "system": {"disable_runtime": True},
        "wine": {"version": "lutris-7.2-2-x86_64"},
    },
    "folded": {
        "game": {"exe": "arcvale.exe",
                 "prefix": "/home/me/Games/Wine Prefixes For Strategy Games/ARCVALE SAGA Millena Awakening Edition/prefix"},
    },
    "escaped": {"game": {"prefix": "/home/me/ゲーム/アークヴェイル"}},
    "escaped and folded": {"game": {"prefix": "/home/me/ゲーム/ワインのプレフィックス/アークヴェイル・サーガ ～ミレナ覚醒～/prefix"}},
    "quoted": {"game": {"prefix": "/mnt/old: games/Player's Prefix"}},
    "gamedir": {"game": {"exe": "$GAMEDIR/drive_c/ARCVALE/arcvale.exe", "prefix": "$GAMEDIR"}},
    "no prefix": {"game": {"exe": "/home/me/Games/arc/drive_c/ARCVALE/arcvale.exe"}},
    "home": {"game": {"prefix": "~/Games/arc"}},
}

for name, config in CASES.items():
    print("==", name)
    print(repr(yaml.safe_dump(config, default_flow_style=False)))
