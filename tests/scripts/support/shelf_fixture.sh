# The shelf the shelf's tests build: the sample issue, an edited issue #2 (a
# source folder, dated, with KSIĄŻKACH and ŹRÓDŁO on its first page of
# odr) and a damaged issue #3 (a cut picture file, no second one), with a
# shelf.ini. Sourced; make_shelf FOLDER [BASE] makes it in FOLDER, with
# BASE as the base address when given.
make_shelf() {
  local folder=$1 base=${2:-}
  mkdir -p "$folder"
  cp -r "$bin/issue" "$folder/sample"
  "$tool" new "$folder/drugi" >/dev/null || fail "velmira-issue new failed"
  sed -i -e 's/^name = .*/name = Velmira #2 <\&>/' -e 's/^text = lines/text = lines\ndate = 1995-03-15/' \
    "$folder/drugi/issue.ini"
  sed -i '3s/.*/O KSIĄŻKACH, KTÓRE CZYTAMY: ŹRÓDŁO WIEDZY./' "$folder/drugi/articles/odr.txt"
  mkdir "$folder/zepsuty"
  cp "$bin/issue/"*.vel "$folder/zepsuty/"
  head -c 100 "$bin/issue/file001.dat" >"$folder/zepsuty/file001.dat"
  printf 'name = Velmira #3\ndate = 1995-04-20\n' >"$folder/zepsuty/issue.ini"
  printf 'name = Półka "Velmiry"\ndescription = Wszystkie numery.\n' >"$folder/shelf.ini"
  [ -z "$base" ] || echo "base = $base" >>"$folder/shelf.ini"
}
