#!/bin/sh
# make-release.sh SOURCE BUILD FIXTURES
# Makes releases the way a product team does, with make release in SOURCE
# for the tree BUILD: first from a release file naming a file its payload
# lacks, which must fail naming that file; then the second release, signed
# with the throw-away certificate in FIXTURES/cert; then checks every
# signature and the package manifests against the built setup.
set -u
source=$1 build=$2 fixtures=$3
here=$source/tests/release
log=$fixtures/make-release.log

if make -C "$source" --no-print-directory release BUILD="$build" JOBS=2 \
    RELEASE="$here/missing-file.json" >"$log" 2>&1; then
  echo "a release naming a missing file was built"; exit 1
fi
grep -q '"Resource/lang/missing.txt"' "$log" || {
  cat "$log"; echo "the failure does not name the missing file"; exit 1; }

SIGN_PKCS12_PASSWORD=throwaway make -C "$source" --no-print-directory release BUILD="$build" JOBS=2 \
    RELEASE="$here/second.json" SIGN_PKCS12="$fixtures/cert/sign.p12" >"$log" 2>&1 || {
  cat "$log"; echo "make release failed"; exit 1; }

for signed in "$build/release/VidoraSetup.exe" "$build/release/work/payload/unins000.exe"; do
  osslsigncode verify -CAfile "$fixtures/cert/cert.pem" -in "$signed" >"$log" 2>&1 || {
    cat "$log"; echo "no valid signature on $signed"; exit 1; }
done
# The default build signs nothing: the check above can fail.
if osslsigncode verify -CAfile "$fixtures/cert/cert.pem" -in "$build/bin/VidoraSetup.exe" >/dev/null 2>&1; then
  echo "the unsigned setup passed the signature check"; exit 1
fi

cmake -DRELEASE_FILE="$here/second.json" -DSETUP="$build/release/VidoraSetup.exe" \
  -DMANIFESTS="$build/release/manifests" -P "$here/CheckManifests.cmake"
