#!/usr/bin/env bash
# Sets up everything that is missing, builds the trainer and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
tiklar_install_missing
tiklar_install_npm
tiklar_build default
exec "$tiklar_root/build/app/tiklar"
