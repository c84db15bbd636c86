# Writes the page's manifest: the data package's name and size in bytes, and a hash of the
# content of each file of the program, which the page puts in their addresses so that a browser
# keeps them until a build changes them.
file(SIZE ${DATA} bytes)
get_filename_component(name ${DATA} NAME)
get_filename_component(site ${DATA} DIRECTORY)
set(hashes)
foreach(file IN ITEMS ${name} quorvane.wasm quorvane.js)
    file(SHA256 ${site}/${file} hash)
    string(SUBSTRING ${hash} 0 16 hash)
    list(APPEND hashes "\"${file}\": \"${hash}\"")
endforeach()
list(JOIN hashes ", " hashes)
file(WRITE ${OUT} "{\"data\": \"${name}\", \"bytes\": ${bytes}, \"hashes\": {${hashes}}}\n")
