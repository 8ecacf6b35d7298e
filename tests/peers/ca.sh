#!/usr/bin/env bash
# Makes a throwaway certificate authority and the server certificates the TLS tests need,
# under $SOLVANE_PEERS/ca (or the folder given as $1):
#   ca.pem                 the test CA; clients trust it only through SOLVANE_EXTRA_CA_CERTS
#   good.pem/.key          localhost and 127.0.0.1, valid now
#   expired.pem/.key       localhost and 127.0.0.1, valid only in the past
#   notyet.pem/.key        localhost and 127.0.0.1, valid only in the future
#   wronghost.pem/.key     valid now, but for another host name only
#   foreign.pem/.key       localhost and 127.0.0.1, signed by a CA nobody trusts
# Idempotent: an existing, complete folder is kept (its good certificate lasts ten years).
set -euo pipefail

dir=${1:-${SOLVANE_PEERS:?set SOLVANE_PEERS or pass a folder}/ca}
names=(good expired notyet wronghost foreign)
complete=1
for n in ca "${names[@]}"; do [ -s "$dir/$n.pem" ] || complete=0; done
[ $complete -eq 1 ] && exit 0

rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
export OPENSSL_CONF=/dev/null   # the system's config must not add extensions or policies

make_ca() { # name subject
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 3650 \
    -subj "$2" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
  mkdir -p "$1.db"
  : >"$1.db/index.txt"
  cat >"$1.cnf" <<CNF
[ca]
default_ca = this
[this]
dir = $dir/$1.db
database = \$dir/index.txt
new_certs_dir = \$dir
certificate = $dir/$1.pem
private_key = $dir/$1.key
default_md = sha256
policy = anything
unique_subject = no
copy_extensions = none
rand_serial = yes
[anything]
commonName = supplied
[server]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = \$ENV::SAN
CNF
}

issue() { # ca name cn san startdate enddate
  openssl req -newkey rsa:2048 -nodes -keyout "$2.key" -out "$2.csr" -subj "/CN=$3" 2>/dev/null
  SAN=$4 openssl ca -batch -config "$1.cnf" -extensions server -in "$2.csr" -out "$2.pem" \
    -startdate "$5" -enddate "$6" -notext 2>/dev/null
  rm -f "$2.csr"
}

now() { date -u -d "$1" +%Y%m%d%H%M%SZ; }
local_san="DNS:localhost,IP:127.0.0.1"

make_ca ca "/CN=Solvane Test CA"
make_ca foreign-ca "/CN=Solvane Foreign CA"
issue ca good localhost "$local_san" "$(now '-1 day')" "$(now '+3650 days')"
issue ca expired localhost "$local_san" "$(now '-30 days')" "$(now '-1 day')"
issue ca notyet localhost "$local_san" "$(now '+30 days')" "$(now '+60 days')"
issue ca wronghost wrong.invalid "DNS:wrong.invalid" "$(now '-1 day')" "$(now '+3650 days')"
issue foreign-ca foreign localhost "$local_san" "$(now '-1 day')" "$(now '+3650 days')"
chmod 0755 "$dir"
chmod 0644 ./*.pem ./*.key   # throwaway keys; the server's worker user must read them
